#include "message_filter.h"

#include <QtGlobal>

#include <array>

namespace sivra::app {
namespace {

QtMessageHandler g_previous = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && isExpectedQtNoise(message))
        return;
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

bool isExpectedQtNoise(const QString& message) {
    // Aborting a reply whose redirect was refused, and reading from a
    // connection the guard has just dropped.
    static const std::array<QString, 3> kNoise{
        QStringLiteral("QNetworkReplyImplPrivate::error: Internal problem"),
        QStringLiteral("QIODevice::read (QTcpSocket): device not open"),
        QStringLiteral("QIODevice::read (QLocalSocket): device not open"),
    };
    for (const QString& noise : kNoise)
        if (message.startsWith(noise))
            return true;
    return false;
}

void installMessageFilter() {
    g_previous = qInstallMessageHandler(filterMessage);
}

} // namespace sivra::app
