#pragma once

#include "sivra/platform/hotkey.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace sivra::platform {

// One system-wide hotkey at a time. The handler runs on the thread that owns
// the facility (the event loop's), once per press and once per release;
// repeats while the key is held are not reported.
class GlobalShortcut {
public:
    using Handler = std::function<void(bool pressed)>;

    virtual ~GlobalShortcut() = default;

    // None on success, else the system's reason.
    virtual std::optional<QString> registerHotkey(const Hotkey& hotkey) = 0;
    virtual void unregisterAll() = 0;

    void setHandler(Handler handler) { m_handler = std::move(handler); }

protected:
    void notify(bool pressed) {
        if (m_handler)
            m_handler(pressed);
    }

private:
    Handler m_handler;
};

// The backend of the running platform (X11 grabs, or macOS system hot keys);
// a null backend when the display offers none (offscreen, Wayland).
std::unique_ptr<GlobalShortcut> createGlobalShortcut();

// Records registrations and lets tests press and release the hotkey.
class NullGlobalShortcut final : public GlobalShortcut {
public:
    std::optional<QString> registerHotkey(const Hotkey& hotkey) override;
    void unregisterAll() override { registered.reset(); }

    void press() { notify(true); }
    void release() { notify(false); }

    std::optional<Hotkey> registered;
    std::optional<QString> failure; // when set, registration fails with it
};

} // namespace sivra::platform
