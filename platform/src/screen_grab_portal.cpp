#include "screen_grab_portal.h"

#include "portal_names.h"
#include "portal_registry.h"

#include "sivra/base/regular_file.h"
#include "sivra/base/work_pool.h"

#include <QBuffer>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace sivra::platform {
namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.Screenshot");

// These errors mean that nothing on the bus implements the interface, so they are reported as
// NoService, apart from a portal that is there but failed.
bool portalMissing(const QDBusError& error) {
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownObject:
        return true;
    default:
        return false;
    }
}

// A whole screen at 8K is well under this as PNG.
constexpr qint64 kMaxScreenshotBytes = 256LL << 20;

// Read off the window's thread: a whole screen at 4K is tens of
// milliseconds to decode. Only a regular file is read, and opening it never
// waits (a FIFO named by a hostile or broken portal would hold the thread
// for good); the image is decoded from memory.
QImage loadImage(const QString& file) {
    base::ReadFile read = base::readRegularFile(file, kMaxScreenshotBytes);
    if (!read.ok)
        return {};
    QBuffer buffer(&read.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

// The file a portal's answer names, or none: only an absolute path on this
// computer ("file:shot.png" would be read against the working folder).
std::optional<QString> screenshotPath(const QUrl& uri) {
    if (!uri.isLocalFile() || (!uri.host().isEmpty() && uri.host() != QStringLiteral("localhost")))
        return std::nullopt;
    const QString path = uri.toLocalFile();
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    return path;
}

// Shared by all grabbers in the process, so no two requests get the same token and with it the
// same path.
int g_token = 0;

} // namespace

PortalScreenGrabber::PortalScreenGrabber(QDBusConnection bus, int callTimeoutMs,
                                         int answerTimeoutMs)
    : m_bus(std::move(bus)), m_callTimeoutMs(callTimeoutMs), m_answerTimeoutMs(answerTimeoutMs) {}

// For example, ":1.42" and "sivra_region_3" end in "request/1_42/sivra_region_3".
QString PortalScreenGrabber::requestPath(const QString& uniqueName, const QString& token) {
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void PortalScreenGrabber::listenOn(const QString& path) {
    if (m_paths.contains(path))
        return;
    m_paths.append(path);
    m_bus.connect(kPortalService, path, kPortalRequest, QStringLiteral("Response"), this,
                  SLOT(onResponse(QDBusMessage)));
}

void PortalScreenGrabber::grab(Done done) {
    // The callbacks below keep this number and act only while it is still the current one.
    const int grab = ++m_grab;
    m_done = std::move(done);
    if (!m_bus.isConnected()) {
        finish(GrabOutcome::failed(GrabFailure::NoService, QStringLiteral("no session bus")));
        return;
    }
    registerWithPortal(m_bus);
    const QString token = QStringLiteral("sivra_region_%1").arg(++g_token);
    listenOn(requestPath(m_bus.baseService(), token));
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kInterface,
                                                       QStringLiteral("Screenshot"));
    call << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("interactive"), true},
                        {QStringLiteral("modal"), true}};
    // This timeout covers only the method's reply, which comes before the user has picked
    // anything; the time in the picker is limited by the timer below.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, grab] {
        watcher->deleteLater();
        // The Response signal or the timer may have ended this grab before the reply is handled.
        if (grab != m_grab || !m_done)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            const QDBusError error = reply.error();
            finish(GrabOutcome::failed(portalMissing(error) ? GrabFailure::NoService
                                       : error.type() == QDBusError::NoReply ? GrabFailure::NoAnswer
                                                                             : GrabFailure::Failed,
                                       error.name() + QStringLiteral(": ") + error.message()));
            return;
        }
        // Portals older than the predicted path answer on the path they name.
        listenOn(reply.value().path());
    });
    // Counts from the call, not from the reply, and is not stopped when an answer comes: by then
    // finish() has changed m_grab, so it does nothing.
    QTimer::singleShot(m_answerTimeoutMs, this, [this, grab] {
        if (grab == m_grab && m_done)
            finish(GrabOutcome::failed(GrabFailure::NoAnswer,
                                       QStringLiteral("the screenshot portal did not answer")));
    });
}

void PortalScreenGrabber::onResponse(const QDBusMessage& message) {
    if (!m_done || !m_paths.contains(message.path()) || message.arguments().size() < 2)
        return;
    const uint code = message.arguments().at(0).toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(message.arguments().at(1));
    if (code == 1) {
        finish(GrabOutcome::failed(GrabFailure::Cancelled, QStringLiteral("cancelled")));
        return;
    }
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    const std::optional<QString> path = screenshotPath(uri);
    if (code != 0 || !path) {
        finish(GrabOutcome::failed(
            GrabFailure::Failed,
            code != 0 ? QStringLiteral("the desktop refused the screenshot (response %1)").arg(code)
                      : QStringLiteral("the screenshot portal named no local file")));
        return;
    }
    readImage(*path);
}

void PortalScreenGrabber::readImage(const QString& file) {
    const int grab = m_grab;
    QPointer<PortalScreenGrabber> self(this);
    base::workPool().start([self, grab, file] {
        QImage image = loadImage(file);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, grab, file, image = std::move(image)]() mutable {
                if (!self || grab != self->m_grab || !self->m_done)
                    return;
                if (image.isNull()) {
                    self->finish(GrabOutcome::failed(
                        GrabFailure::Failed,
                        QStringLiteral("the screenshot %1 could not be read").arg(file)));
                    return;
                }
                GrabOutcome outcome;
                if (isWholeScreenSize(image.size()))
                    outcome.screens.push_back({std::move(image), QRect()});
                else
                    outcome.region = std::move(image);
                self->finish(std::move(outcome));
            },
            Qt::QueuedConnection);
    });
}

void PortalScreenGrabber::finish(GrabOutcome outcome) {
    // The arguments must equal those in listenOn(), or the subscription stays.
    for (const QString& path : std::as_const(m_paths))
        m_bus.disconnect(kPortalService, path, kPortalRequest, QStringLiteral("Response"), this,
                         SLOT(onResponse(QDBusMessage)));
    m_paths.clear();
    // The exchange leaves m_done surely empty, which a plain move would not promise, and the
    // guards above test it.
    Done done = std::exchange(m_done, {});
    ++m_grab;
    // Never inside grab() itself, so the caller's state is settled first.
    QTimer::singleShot(0, this, [done = std::move(done), outcome = std::move(outcome)]() mutable {
        if (done)
            done(std::move(outcome));
    });
}

std::unique_ptr<ScreenGrabber> createPortalScreenGrabber() {
    // A session bus that is not connected shows up only in grab(), as NoService.
    return std::make_unique<PortalScreenGrabber>(QDBusConnection::sessionBus());
}

} // namespace sivra::platform
