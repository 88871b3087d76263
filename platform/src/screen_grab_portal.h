#pragma once

#include "sivra/platform/screen_grab.h"

#include <QDBusConnection>
#include <QObject>

namespace sivra::platform {

// A screenshot through the desktop's portal (org.freedesktop.portal.
// Screenshot), for Wayland, where no client may read the screen. Asked to
// be interactive, the desktop shows its own area picker and answers with the
// region; a desktop that ignores that answers with the whole screen, which
// comes back as a screen to pick from in a window of SIVRA's own.
//
// The answer is the Request's Response signal. SIVRA listens on the
// request's path as predicted from its own bus name and token before it
// calls, so an answer that comes at once is not missed.
class PortalScreenGrabber final : public QObject, public ScreenGrabber {
    Q_OBJECT

public:
    // `answerTimeoutMs` is how long the user may take in the desktop's picker.
    explicit PortalScreenGrabber(QDBusConnection bus, int callTimeoutMs = 5000,
                                 int answerTimeoutMs = 120000);

    void grab(Done done) override;
    bool overlaysScreens() const override { return false; }

    // /org/freedesktop/portal/desktop/request/SENDER/TOKEN, SENDER being the
    // unique bus name without its ':' and with '_' for each '.'.
    static QString requestPath(const QString& uniqueName, const QString& token);

private Q_SLOTS:
    void onResponse(const QDBusMessage& message);

private:
    void listenOn(const QString& path);
    void finish(GrabOutcome outcome);
    void readImage(const QString& file);

    QDBusConnection m_bus;
    int m_callTimeoutMs;
    int m_answerTimeoutMs;
    QStringList m_paths; // where this grab's answer may come from
    Done m_done;
    int m_grab = 0; // bumped per grab, so a late answer to an old one is dropped
};

} // namespace sivra::platform
