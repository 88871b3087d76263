#pragma once

#include "sivra/platform/hotkey.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace sivra::platform {

// One system-wide hotkey at a time. The handler runs on the thread that owns
// the facility (the event loop's), once per press and once per release;
// repeats while the key is held are not reported.
class GlobalShortcut {
public:
    using Handler = std::function<void(bool pressed)>;

    virtual ~GlobalShortcut() = default;

    using Done = std::function<void(const std::optional<QString>& error)>;

    // Replaces the hotkey; `done` hears none once the new one is in force,
    // else the system's reason (and then none is). A key grab answers before
    // the call returns; the desktop's portal answers when the desktop does,
    // which may be after it has asked the user, from the event loop and never
    // inside this call.
    virtual void registerHotkey(const Hotkey& hotkey, Done done) = 0;
    virtual void unregisterAll() = 0;

    // What the user should know about where the hotkey works, when it works
    // only in part (empty otherwise); the program says it once.
    virtual QString limitation() const { return {}; }

    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // The token a Wayland desktop gave with the last press, for the window
    // that press brings forward (xdg-activation); empty when none came.
    // Taken once.
    QString takeActivationToken() { return std::exchange(m_activationToken, {}); }

protected:
    void notify(bool pressed, QString activationToken = {}) {
        if (pressed)
            m_activationToken = std::move(activationToken);
        if (m_handler)
            m_handler(pressed);
    }

private:
    Handler m_handler;
    QString m_activationToken;
};

// What a hotkey is for, as a desktop's shortcut settings list it. Each
// purpose has its own id and its own portal session, whose token stays the
// same across runs so the desktop can keep the user's answer.
struct ShortcutPurpose {
    QString id;
    QString sessionToken;
    QString description;
};
// The lookup of the selection: "sivra-lookup" in the session "sivra".
ShortcutPurpose lookupShortcut();
// Recognising a region of the screen: "sivra-region".
ShortcutPurpose regionShortcut();

// The backend of the running platform (X11 grabs, or macOS system hot keys);
// a null backend when the display offers none (offscreen, Wayland).
std::unique_ptr<GlobalShortcut>
createGlobalShortcut(const ShortcutPurpose& purpose = lookupShortcut());

// Records registrations and lets tests press and release the hotkey.
class NullGlobalShortcut : public GlobalShortcut {
public:
    void registerHotkey(const Hotkey& hotkey, Done done) override;
    void unregisterAll() override { registered.reset(); }
    QString limitation() const override { return limitationText; }

    void press() { notify(true); }
    void release() { notify(false); }

    std::optional<Hotkey> registered;
    std::optional<QString> failure; // when set, registration fails with it
    int registrations = 0;
    QString limitationText;
};

} // namespace sivra::platform
