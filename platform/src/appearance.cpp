#include "sivra/platform/appearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTimer>

namespace sivra::platform {
namespace {

constexpr int kPollMs = 1500;

bool paletteIsDark() {
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

// -1 when unset.
int overriddenPreference() {
    const QByteArray value = qgetenv("SIVRA_APPEARANCE").trimmed().toLower();
    if (value == "dark")
        return 1;
    if (value == "light")
        return 0;
    return -1;
}

} // namespace

AppearanceWatcher::AppearanceWatcher(QObject* parent) : QObject(parent) {
    const int forced = overriddenPreference();
    m_state = {forced >= 0 ? forced == 1 : paletteIsDark(), compositorRunning()};
    // Told as it happens where the desktop announces it: the compositor's
    // arrival or departure (the card's corners must follow at once) and the
    // colour scheme. Polled only where it does not.
    const bool compositorEvents = watchCompositor(this, [this] {
        update({m_state.dark, compositorRunning()});
    });
    // The desktop's colour scheme comes over D-Bus, and connecting to the
    // bus (or starting one) is milliseconds the first paint need not wait
    // for: it starts on the event loop's first turn. The palette's guess
    // stands until the answer comes.
    QTimer::singleShot(0, this, [this, forced, compositorEvents] {
        const bool schemeEvents =
            forced >= 0 || watchColourScheme(this, [this] { readPreference(); });
        if (!compositorEvents || !schemeEvents)
            startPolling();
        poll();
    });
}

void AppearanceWatcher::startPolling() {
    if (m_polling)
        return;
    m_polling = true;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &AppearanceWatcher::poll);
    timer->start(kPollMs);
}

void AppearanceWatcher::poll() {
    if (overriddenPreference() < 0) {
        readPreference();
        return;
    }
    update({m_state.dark, compositorRunning()});
}

void AppearanceWatcher::readPreference() {
    const int forced = overriddenPreference();
    if (forced >= 0) {
        update({forced == 1, compositorRunning()});
        return;
    }
    readColourSchemePreference(this, [this](int preference) {
        // No portal answers: the palette is what there is, and nobody
        // announces its changes.
        if (preference < 0)
            startPolling();
        update({preference >= 0 ? preference == 1 : paletteIsDark(), compositorRunning()});
    });
}

void AppearanceWatcher::update(const AppearanceState& state) {
    if (state == m_state)
        return;
    m_state = state;
    if (m_handler)
        m_handler(m_state);
}

} // namespace sivra::platform
