/*
 * Registers one system-wide hot key per object with Carbon and passes its presses and releases to
 * notify(). The event handler is installed once in the constructor and stays for the object's
 * life, while grab() and release() swap the hot key itself. Registration is synchronous: done runs
 * before registerHotkey returns, with an error text or with nothing on success.
 */
#include "backends.h"

#include "key_codes_macos.h"

#include <Carbon/Carbon.h>

namespace sivra::platform {
namespace {

// Meta maps to Command and Control to the Control key, so a Command shortcut must arrive here as
// ModMeta.
UInt32 carbonModifiers(std::uint8_t modifiers) {
    UInt32 mask = 0;
    if (modifiers & ModMeta)
        mask |= cmdKey;
    if (modifiers & ModShift)
        mask |= shiftKey;
    if (modifiers & ModAlt)
        mask |= optionKey;
    if (modifiers & ModControl)
        mask |= controlKey;
    return mask;
}

// System-wide hot keys of the Carbon event manager, which report presses and
// releases and, unlike event taps, need no accessibility permission.
class MacGlobalShortcut final : public GlobalShortcut {
public:
    MacGlobalShortcut() {
        const EventTypeSpec types[] = {{kEventClassKeyboard, kEventHotKeyPressed},
                                       {kEventClassKeyboard, kEventHotKeyReleased}};
        // Carbon keeps the raw this pointer and hands it back to handle(), so the object must stay
        // at its address until the handler is removed.
        InstallApplicationEventHandler(&MacGlobalShortcut::handle, 2, types, this, &m_handler);
    }

    ~MacGlobalShortcut() override {
        unregisterAll();
        if (m_handler)
            RemoveEventHandler(m_handler);
    }

    void registerHotkey(const Hotkey& hotkey, Done done) override { done(grab(hotkey)); }

    void unregisterAll() override { release(); }

private:
    std::optional<QString> grab(const Hotkey& hotkey) {
        // The previous hot key goes first, so a failed registration leaves none active.
        release();
        const UInt32 code = macVirtualKey(hotkey.key);
        if (code == kNoVirtualKey)
            return QStringLiteral("this key cannot be a hot key on macOS");
        const EventHotKeyID id{'SVRA', 1};
        const OSStatus status = RegisterEventHotKey(code, carbonModifiers(hotkey.modifiers), id,
                                                    GetApplicationEventTarget(), 0, &m_hotKey);
        if (status != noErr) {
            // Keeps release() from unregistering a hot key that was never granted.
            m_hotKey = nullptr;
            return QStringLiteral("the system refused the hot key (error %1)").arg(status);
        }
        return std::nullopt;
    }

    void release() {
        if (m_hotKey)
            UnregisterEventHotKey(m_hotKey);
        m_hotKey = nullptr;
    }

private:
    static OSStatus handle(EventHandlerCallRef, EventRef event, void* self) {
        // Only the two kinds listed in the constructor arrive, so whatever is not a press is a
        // release.
        static_cast<MacGlobalShortcut*>(self)->notify(GetEventKind(event) == kEventHotKeyPressed);
        return noErr;
    }

    EventHandlerRef m_handler = nullptr;
    EventHotKeyRef m_hotKey = nullptr;
};

} // namespace

// No session layer is added on macOS: the native shortcut is returned and the purpose is not used.
std::unique_ptr<GlobalShortcut> createSessionShortcut(std::unique_ptr<GlobalShortcut> native,
                                                      const ShortcutPurpose&) {
    return native;
}

std::unique_ptr<GlobalShortcut> createNativeGlobalShortcut() {
    return std::make_unique<MacGlobalShortcut>();
}

} // namespace sivra::platform
