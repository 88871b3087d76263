/*
 * Puts a size and a time limit on a network reply and later explains why it failed. The limit and
 * the reason are kept as dynamic properties on the reply itself, so they live exactly as long as
 * it does. Call limitReply() right after sending, and limitReached() or failureOf() before reading
 * the body.
 */
#include "reply_limits.h"

#include <QTimer>

namespace sivra::services {
namespace {

constexpr const char* kLimitProperty = "sivraLimitReached";

constexpr const char* kMaxProperty = "sivraMaxBytes";

QString tooLarge(qint64 maxBytes) {
    return QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes);
}

// Marked even when the transfer has already ended: the answer that
// arrived whole in one read must not be used either.
void stop(QNetworkReply* reply, const QString& why) {
    // The first reason stays, so a deadline that fires after a size stop does not replace it.
    if (reply->property(kLimitProperty).toString().isEmpty())
        reply->setProperty(kLimitProperty, why);
    if (reply->isRunning())
        reply->abort();
}

} // namespace

void limitReply(QNetworkReply* reply, qint64 maxBytes, int deadlineMs) {
    reply->setProperty(kMaxProperty, maxBytes);
    // The announced length is checked as well as what arrived, so a huge
    // answer is refused before it is read.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes](qint64 received, qint64 total) {
                         // Qt gives total as -1 when the length is unknown; then only the received
                         // count can trip the limit.
                         if (received > maxBytes || total > maxBytes)
                             stop(reply, tooLarge(maxBytes));
                     });
    // With the reply as context, the timer does nothing once the reply is deleted.
    QTimer::singleShot(deadlineMs, reply, [reply, deadlineMs] {
        stop(reply, QStringLiteral("no complete answer within %1 s").arg(deadlineMs / 1000.0));
    });
}

QString limitReached(const QNetworkReply* reply) {
    const qint64 maxBytes = reply->property(kMaxProperty).toLongLong();
    // Counts unread bytes, so it sees nothing once readAll() has emptied the buffer.
    if (maxBytes > 0 && reply->bytesAvailable() > maxBytes)
        return tooLarge(maxBytes);
    return reply->property(kLimitProperty).toString();
}

Failure failureOf(const QNetworkReply* reply) {
    if (QString limit = limitReached(reply); !limit.isEmpty())
        return {FailureKind::UnreadableAnswer, limit};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Our own limits were ruled out above, so a cancel without a status has another source.
    if (reply->error() == QNetworkReply::OperationCanceledError && !status.isValid())
        return {FailureKind::Unreachable,
                QStringLiteral("the transfer stalled or a redirect left the allowed addresses")};
    if (reply->error() == QNetworkReply::SslHandshakeFailedError)
        return {FailureKind::Tls, QStringLiteral("TLS: %1").arg(reply->errorString())};
    // Tested before the general error, because Qt also reports 4xx and 5xx as errors: a 404 has to
    // come out as HttpStatus with its number, not as Unreachable.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return {FailureKind::HttpStatus, QStringLiteral("HTTP status %1").arg(status.toInt()),
                status.toInt()};
    if (reply->error() != QNetworkReply::NoError)
        return {FailureKind::Unreachable, reply->errorString()};
    return {FailureKind::EmptyAnswer, QStringLiteral("the answer held nothing")};
}

} // namespace sivra::services
