#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace sivra::platform {

struct AppearanceState {
    bool dark = false;      // the system prefers a dark colour scheme
    bool composited = true; // a compositor draws see-through windows as such

    bool operator==(const AppearanceState&) const = default;
};

// Follows the system's light or dark preference and whether a compositor
// runs, and reports changes while the program runs. On Linux the preference
// is the freedesktop appearance setting ("color-scheme" through the settings
// portal), else the palette; compositing is an owner of _NET_WM_CM_S<n>.
// SIVRA_APPEARANCE=light or dark overrides the preference (tests, or a user
// who wants one look).
class AppearanceWatcher : public QObject {
public:
    using Handler = std::function<void(const AppearanceState&)>;

    explicit AppearanceWatcher(QObject* parent = nullptr);

    const AppearanceState& state() const { return m_state; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

private:
    void poll();
    void readPreference();
    void startPolling();
    void update(const AppearanceState& state);

    AppearanceState m_state;
    Handler m_handler;
    bool m_polling = false;
};

// Backend reads, one set per platform.
bool compositorRunning();
// Calls `changed` when a compositor starts or stops, as it happens, for as
// long as `context` lives; false when the platform cannot tell (then the
// watcher polls).
bool watchCompositor(QObject* context, std::function<void()> changed);
// Calls `changed` when the desktop's colour-scheme preference changes;
// false when nobody announces it.
bool watchColourScheme(QObject* context, std::function<void()> changed);
// Asks the desktop for its colour-scheme preference; `answer` gets 1 for
// dark, 0 for light or no preference, -1 when nobody answers.
void readColourSchemePreference(QObject* context, std::function<void(int)> answer);

} // namespace sivra::platform
