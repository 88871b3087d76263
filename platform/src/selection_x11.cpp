#include "backends.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>

namespace sivra::platform {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Covers one target's whole exchange: the owner's answer and all INCR pieces share it.
constexpr auto kSelectionTimeout = 2s;
constexpr auto kModifierWait = 1s;
constexpr auto kCopySettle = 150ms;
constexpr std::uint32_t kXkC = 0x0063;        // XK_c
constexpr std::uint32_t kXkControlL = 0xffe3; // XK_Control_L

// XCB hands replies and events over as malloc'ed blocks, so they are released with free, not
// delete.
template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> XcbReply<T> own(T* reply) {
    return {reply, &std::free};
}

// One private connection per capture; closed when the capture ends.
class Connection {
public:
    // xcb_connect returns a connection object even on failure, so ok() must be asked, and the
    // destructor disconnects in both cases.
    Connection() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~Connection() { xcb_disconnect(m_connection); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }
    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }

    // The 0 makes the server create a missing atom, so NONE here means that the request itself
    // failed.
    xcb_atom_t atom(const char* name) const {
        auto reply = own(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The next event of `type` (other events are dropped), or null on time-out.
    XcbReply<xcb_generic_event_t> waitFor(std::uint8_t type, Clock::time_point deadline) const {
        // XCB may already have read events into its own queue, where poll() cannot see them, so
        // the queue is drained before each sleep on the descriptor.
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        for (;;) {
            while (auto* event = xcb_poll_for_event(m_connection)) {
                // The top bit marks events sent by another client. A SelectionNotify from the
                // owner arrives as 31 + 128 = 159 and must still match 31.
                if ((event->response_type & ~0x80) == type)
                    return own(event);
                std::free(event);
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms || !ok() || ::poll(&fd, 1, int(left.count())) <= 0)
                return own<xcb_generic_event_t>(nullptr);
        }
    }

private:
    xcb_connection_t* m_connection;
};

// Reading also deletes the property (the 1), which during an INCR transfer is the signal for the
// owner to send the next piece. The length limit counts 4-byte units, so 1 << 26 allows 256 MiB.
// `out` is appended to, so pieces add up across calls.
bool appendProperty(const Connection& x, xcb_window_t window, xcb_atom_t property, std::string& out,
                    xcb_atom_t& type) {
    auto reply = own(xcb_get_property_reply(
        x.get(),
        xcb_get_property(x.get(), 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 26),
        nullptr));
    if (!reply)
        return false;
    type = reply->type;
    out.append(static_cast<const char*>(xcb_get_property_value(reply.get())),
               std::size_t(xcb_get_property_value_length(reply.get())));
    return true;
}

// Large selections arrive in pieces (the INCR protocol): each new value of
// the property is one piece, an empty one ends the transfer.
bool readIncrementally(const Connection& x, xcb_window_t window, xcb_atom_t property,
                       std::string& out, Clock::time_point deadline) {
    // The INCR property held a size estimate, not text.
    out.clear();
    for (;;) {
        auto event = x.waitFor(XCB_PROPERTY_NOTIFY, deadline);
        if (!event)
            return false;
        auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
        // Our own deletions raise PropertyNotify too, with state DELETE. Taking one for a new
        // piece would read an absent property as empty and end the transfer early.
        if (notify->atom != property || notify->state != XCB_PROPERTY_NEW_VALUE)
            continue;
        const std::size_t before = out.size();
        xcb_atom_t type = XCB_ATOM_NONE;
        if (!appendProperty(x, window, property, out, type))
            return false;
        if (out.size() == before)
            return true;
    }
}

// Whether the owner lists a password manager's mark among its TARGETS.
bool markedSecret(const Connection& x, xcb_window_t window, xcb_atom_t selection,
                  xcb_atom_t property) {
    xcb_convert_selection(x.get(), window, selection, x.atom("TARGETS"), property,
                          XCB_CURRENT_TIME);
    xcb_flush(x.get());
    auto event = x.waitFor(XCB_SELECTION_NOTIFY, Clock::now() + kSelectionTimeout);
    if (!event ||
        reinterpret_cast<xcb_selection_notify_event_t*>(event.get())->property == XCB_NONE)
        return false;
    std::string bytes;
    xcb_atom_t type = XCB_ATOM_NONE;
    if (!appendProperty(x, window, property, bytes, type))
        return false;
    const xcb_atom_t marks[] = {x.atom(kPasswordManagerHint), x.atom(kPasswordManagerHintMime)};
    for (std::size_t at = 0; at + sizeof(xcb_atom_t) <= bytes.size(); at += sizeof(xcb_atom_t)) {
        xcb_atom_t target = XCB_ATOM_NONE;
        std::memcpy(&target, bytes.data() + at, sizeof target);
        if (target == marks[0] || target == marks[1])
            return true;
    }
    return false;
}

// Asks the owner of `selection` for its text as UTF8_STRING (or, from old
// programs, Latin-1 STRING) and waits for the answer; none for what a
// password manager marked secret.
QString readSelection(const Connection& x, const char* selectionName) {
    const xcb_atom_t selection = x.atom(selectionName);
    auto owner = own(xcb_get_selection_owner_reply(
        x.get(), xcb_get_selection_owner(x.get(), selection), nullptr));
    if (!owner || owner->owner == XCB_NONE)
        return {};
    const xcb_window_t window = xcb_generate_id(x.get());
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, window, x.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    const xcb_atom_t property = x.atom("SIVRA_SELECTION");
    const xcb_atom_t incr = x.atom("INCR");
    QString text;
    const bool secret = markedSecret(x, window, selection, property);
    for (const char* target : {"UTF8_STRING", "STRING"}) {
        if (secret)
            break;
        const auto deadline = Clock::now() + kSelectionTimeout;
        xcb_convert_selection(x.get(), window, selection, x.atom(target), property,
                              XCB_CURRENT_TIME);
        xcb_flush(x.get());
        auto event = x.waitFor(XCB_SELECTION_NOTIFY, deadline);
        if (!event)
            break;
        if (reinterpret_cast<xcb_selection_notify_event_t*>(event.get())->property == XCB_NONE)
            continue; // the owner cannot give this target
        std::string bytes;
        xcb_atom_t type = XCB_ATOM_NONE;
        if (!appendProperty(x, window, property, bytes, type))
            break;
        xcb_flush(x.get());
        if (type == incr && !readIncrementally(x, window, property, bytes, deadline))
            break;
        text = std::strcmp(target, "STRING") == 0
                   ? QString::fromLatin1(bytes.data(), qsizetype(bytes.size()))
                   : QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        break;
    }
    xcb_destroy_window(x.get(), window);
    xcb_flush(x.get());
    return text;
}

// Returns the first key that carries `keysym` in any column, or 0, which is no valid keycode since
// they begin at 8. The table is flat, `perCode` entries per key: with 7 per key and a minimum of
// 8, a match at index 322 is row 46, so keycode 54.
xcb_keycode_t keyCodeFor(const Connection& x, std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(x.get());
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto mapping = own(xcb_get_keyboard_mapping_reply(
        x.get(), xcb_get_keyboard_mapping(x.get(), setup->min_keycode, std::uint8_t(count)),
        nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
        for (int i = 0; i < perCode; ++i) {
            if (syms[code * perCode + i] == keysym)
                return xcb_keycode_t(setup->min_keycode + code);
        }
    }
    return 0;
}

// The copy shortcut must not be typed while the user still holds the
// hotkey's modifiers: with Shift down, Ctrl+C would arrive as Ctrl+Shift+C.
void waitForModifiersUp(const Connection& x) {
    // Caps Lock (XCB_MOD_MASK_LOCK) is left out, since it can stay on and would use up the whole
    // wait.
    constexpr std::uint16_t kHeld =
        XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    const auto deadline = Clock::now() + kModifierWait;
    // Keys still held after kModifierWait do not cancel the copy; the function just returns.
    while (Clock::now() < deadline) {
        auto pointer =
            own(xcb_query_pointer_reply(x.get(), xcb_query_pointer(x.get(), x.root()), nullptr));
        if (!pointer || (pointer->mask & kHeld) == 0)
            return;
        std::this_thread::sleep_for(10ms);
    }
}

void typeCopyShortcut(const Connection& x) {
    // Both keys are looked up before anything is sent, so a missing one cannot leave Control
    // pressed.
    const xcb_keycode_t control = keyCodeFor(x, kXkControlL);
    const xcb_keycode_t c = keyCodeFor(x, kXkC);
    if (!control || !c)
        return;
    // Control encloses the C stroke and is released last.
    const std::pair<std::uint8_t, xcb_keycode_t> strokes[] = {{XCB_KEY_PRESS, control},
                                                              {XCB_KEY_PRESS, c},
                                                              {XCB_KEY_RELEASE, c},
                                                              {XCB_KEY_RELEASE, control}};
    for (const auto& [type, code] : strokes)
        xcb_test_fake_input(x.get(), type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(x.get());
    // Make sure the server has the keys before the wait starts.
    std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
}

class X11SelectionSource final : public SelectionSource {
public:
    explicit X11SelectionSource(CaptureMode mode) : m_mode(mode) {}

    CapturedText capture() override {
        Connection x;
        if (!x.ok())
            return {};
        if (m_mode == CaptureMode::Copy) {
            // The copy the keystroke just made is the selection itself.
            waitForModifiersUp(x);
            typeCopyShortcut(x);
            std::this_thread::sleep_for(kCopySettle);
            return {readSelection(x, "CLIPBOARD"), false};
        }
        QString text = readSelection(x, "PRIMARY");
        if (!text.isEmpty())
            return {text, false};
        return {readSelection(x, "CLIPBOARD"), true};
    }

private:
    CaptureMode m_mode;
};

} // namespace

std::unique_ptr<SelectionSource> createNativeSelectionSource(CaptureMode mode) {
    return std::make_unique<X11SelectionSource>(mode);
}

} // namespace sivra::platform
