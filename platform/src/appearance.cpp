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
    // Polled rather than subscribed: both answers are cheap, and a poll also
    // notices a compositor that starts or stops, which announces nothing.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &AppearanceWatcher::poll);
    timer->start(kPollMs);
    poll();
}

void AppearanceWatcher::poll() {
    const int forced = overriddenPreference();
    if (forced < 0) {
        readColourSchemePreference(this, [this](int preference) {
            update({preference >= 0 ? preference == 1 : paletteIsDark(), compositorRunning()});
        });
        return;
    }
    update({forced == 1, compositorRunning()});
}

void AppearanceWatcher::update(const AppearanceState& state) {
    if (state == m_state)
        return;
    m_state = state;
    if (m_handler)
        m_handler(m_state);
}

} // namespace sivra::platform
