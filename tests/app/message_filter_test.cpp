/*
 * Puts a recording handler in place, installs the filter over it and checks which of five messages
 * come through. The recorder has to be there first, because the filter passes messages on to the
 * handler it finds.
 */
#include "message_filter.h"

#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

QStringList g_passed;

void record(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_passed << message;
}

// Expected refusals stay off standard error; real warnings still reach the
// handler that was there before.
TEST(MessageFilter, DropsOnlyTheNoiseOfExpectedRefusals) {
    QtMessageHandler original = qInstallMessageHandler(record);
    sivra::app::installMessageFilter();
    qWarning(
        "QNetworkReplyImplPrivate::error: Internal problem, this method must only be called once.");
    qWarning("QIODevice::read (QTcpSocket): device not open");
    qWarning("QIODevice::read (QLocalSocket): device not open");
    qWarning("QSslSocket: cannot resolve SSL_free");
    // The same text as a dropped warning, but critical: severity counts, not only the wording.
    qCritical("QIODevice::read (QTcpSocket): device not open");
    qInstallMessageHandler(original);
    EXPECT_EQ(g_passed,
              (QStringList{QStringLiteral("QSslSocket: cannot resolve SSL_free"),
                           QStringLiteral("QIODevice::read (QTcpSocket): device not open")}));
}

} // namespace
