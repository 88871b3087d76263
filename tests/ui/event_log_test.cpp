// The end-to-end tests read the event log line by line as JSON: whatever a
// payload holds, each event is one line that parses back to what was logged.

#include "sivra/ui/event_log.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

TEST(EventLog, EachEventIsOneJsonLineThatRoundTrips) {
    const QString path = qEnvironmentVariable("SIVRA_EVENT_LOG");
    ASSERT_FALSE(path.isEmpty());
    QFile::remove(path);
    ASSERT_TRUE(sivra::ui::eventLogEnabled());

    const QString payloads[] = {
        QStringLiteral("plain words"),
        QStringLiteral("quotes \" and \\ backslashes, a\nnew line, a\ttab"),
        QString::fromUtf8("controls \x01\x1f, IPA /ˈkwɪk/, 世界, 😀"),
        QStringLiteral(R"({"raw":"x","clean":"x"})"),
        QString(),
    };
    for (const QString& payload : payloads)
        sivra::ui::logEvent("selection", payload);
    sivra::ui::logEvent("words", std::string_view("{\"words\":[]}"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), std::size(payloads) + 2); // the last line ends the file
    EXPECT_TRUE(lines.back().isEmpty());
    for (std::size_t i = 0; i < std::size(payloads); ++i) {
        QJsonParseError error{};
        const QJsonObject line = QJsonDocument::fromJson(lines[qsizetype(i)], &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[qsizetype(i)].toStdString();
        EXPECT_EQ(line.value(QStringLiteral("event")).toString(), QStringLiteral("selection"));
        EXPECT_EQ(line.value(QStringLiteral("payload")).toString(), payloads[i]) << i;
    }
    EXPECT_EQ(lines[qsizetype(std::size(payloads))],
              QByteArray(R"({"event":"words","payload":"{\"words\":[]}"})"));
}

} // namespace
