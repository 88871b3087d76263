/*
 * Grabs one key combination on the X11 root window and turns its key events into notify(true) and
 * notify(false). registerHotkey translates the hotkey into a key code and modifier mask and grabs
 * it once per lock state; nativeEventFilter then picks the matching events out of Qt's stream. A
 * key code of 0 means that nothing is registered, and m_held makes one press of any length a
 * single press and a single release. Registering again replaces the earlier hotkey.
 */
#include "backends.h"

#include "key_codes_x11.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

namespace sivra::platform {
namespace {

// Alt and Super are taken at their conventional places, Mod1 and Mod4; only Num Lock is looked up
// in the keymap.
constexpr std::uint16_t kShift = XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t kControl = XCB_MOD_MASK_CONTROL;
constexpr std::uint16_t kAlt = XCB_MOD_MASK_1;
constexpr std::uint16_t kSuper = XCB_MOD_MASK_4;

std::uint16_t xModifiers(std::uint8_t modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & ModShift)
        mask |= kShift;
    if (modifiers & ModControl)
        mask |= kControl;
    if (modifiers & ModAlt)
        mask |= kAlt;
    if (modifiers & ModMeta)
        mask |= kSuper;
    return mask;
}

// The modifier bit NumLock sets in key events; it varies between keymaps.
std::uint16_t numLockMask(Display* display) {
    // Yields 0 when the keymap has no Num Lock key. The search is then skipped, because empty
    // slots in the modifier map also hold 0 and would match.
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    std::uint16_t mask = 0;
    // The map has eight rows, one per modifier, of max_keypermod key codes each. Num Lock found in
    // row 4 gives 1 << 4, or 0x10, which is Mod2.
    for (int modifier = 0; map && numLock && modifier < 8 && !mask; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) {
                mask = std::uint16_t(1u << modifier);
                break;
            }
        }
    }
    if (map)
        XFreeModifiermap(map);
    return mask;
}

// Grabs the key on the root window once per state of the lock modifiers, so
// the hotkey works with Caps Lock or Num Lock on. Key events then come to
// this client whichever window has focus.
class X11GlobalShortcut final : public GlobalShortcut, public QAbstractNativeEventFilter {
public:
    X11GlobalShortcut(Display* display, xcb_connection_t* connection)
        : m_display(display), m_connection(connection),
          m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {
        // Held keys then repeat as presses alone, with one release at the end,
        // instead of release/press pairs that look like new presses.
        Bool supported = False;
        XkbSetDetectableAutoRepeat(m_display, True, &supported);
        qApp->installNativeEventFilter(this);
    }

    ~X11GlobalShortcut() override {
        // The filter goes first, so no event reaches the object while it is being taken apart.
        qApp->removeNativeEventFilter(this);
        unregisterAll();
    }

    void registerHotkey(const Hotkey& hotkey, Done done) override { done(grab(hotkey)); }

    void unregisterAll() override { release(); }

private:
    std::optional<QString> grab(const Hotkey& hotkey) {
        release();
        // 0 is no valid key code, which is why m_code can use it for "nothing registered".
        const std::uint8_t code = x11KeyCode(hotkey.key);
        if (code == 0)
            return QStringLiteral("the key has no code on this keyboard");
        const std::uint16_t modifiers = xModifiers(hotkey.modifiers);
        const std::uint16_t numLock = numLockMask(m_display);
        std::vector<std::uint16_t> masks;
        const int capsLock = XCB_MOD_MASK_LOCK;
        // X matches modifiers exactly, so each lock state needs its own grab. Ctrl+Shift is 0x05;
        // with Caps Lock 0x02 and Num Lock 0x10 the masks are 0x05, 0x07, 0x15 and 0x17. Without a
        // Num Lock modifier the list repeats itself, and the search leaves just 0x05 and 0x07.
        for (int lock : {0, capsLock, int(numLock), capsLock | numLock}) {
            const auto mask = std::uint16_t(modifiers | lock);
            if (std::find(masks.begin(), masks.end(), mask) == masks.end())
                masks.push_back(mask);
        }
        for (std::uint16_t mask : masks) {
            // The checked request and xcb_request_check wait for the server's verdict, so a
            // refusal is known here and can be returned to the caller. The asynchronous modes keep
            // keyboard and pointer running while the key is down.
            xcb_void_cookie_t cookie = xcb_grab_key_checked(
                m_connection, 1, m_root, mask, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                const bool taken = error->error_code == 10; // BadAccess
                free(error);
                release();
                return taken ? QStringLiteral(
                                   "the key combination is already taken by another program")
                             : QStringLiteral("the X server refused the key grab");
            }
            m_grabs.push_back(mask);
        }
        m_code = code;
        m_modifiers = modifiers;
        return std::nullopt;
    }

    void release() {
        for (std::uint16_t mask : m_grabs)
            xcb_ungrab_key(m_connection, m_code, m_root, mask);
        // Ungrab requests are only buffered; the flush frees the combination for other programs
        // now.
        if (!m_grabs.empty())
            xcb_flush(m_connection);
        m_grabs.clear();
        m_code = 0;
        // A key still down at this moment gets no release notification.
        m_held = false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (m_code == 0 || type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & ~0x80;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if (key->detail != m_code)
            return false;
        if (kind == XCB_KEY_PRESS) {
            // The state also carries lock and mouse button bits, which must not count. Ctrl+Shift
            // with Num Lock on arrives as 0x15 and is reduced to 0x05, the value in m_modifiers.
            const std::uint16_t relevant = key->state & (kShift | kControl | kAlt | kSuper);
            if (relevant != m_modifiers)
                return false;
            if (m_held)
                return true; // auto-repeat
            m_held = true;
            notify(true);
            return true;
        }
        // Releases are matched by key code alone: the modifiers may already
        // be up when the key itself is released.
        if (!m_held)
            return false;
        m_held = false;
        notify(false);
        return true;
    }

private:
    Display* m_display;
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    std::vector<std::uint16_t> m_grabs;
    std::uint8_t m_code = 0;
    std::uint16_t m_modifiers = 0;
    bool m_held = false;
};

} // namespace

// Needs a live X11 display and connection; createGlobalShortcut checks for both before calling
// this.
std::unique_ptr<GlobalShortcut> createNativeGlobalShortcut() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return std::make_unique<X11GlobalShortcut>(x11->display(), x11->connection());
}

} // namespace sivra::platform
