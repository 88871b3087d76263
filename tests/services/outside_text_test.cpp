#include "sivra/services/ocr.h"
#include "sivra/services/outside_text.h"

#include <gtest/gtest.h>

using namespace sivra::services;

namespace {

TEST(TerminalSafe, EscapesWhatATerminalWouldObey) {
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("plain 中文 text\tand\nlines"),
         QStringLiteral("plain 中文 text\tand\nlines")},
        {QStringLiteral("\x1b[31mred"), QStringLiteral("\\x1b[31mred")},
        {QStringLiteral("bell\a"), QStringLiteral("bell\\x07")},
        {QString(QChar(0)) + QStringLiteral("nul"), QStringLiteral("\\x00nul")},
        {QStringLiteral("del\x7f csi\u009b"), QStringLiteral("del\\x7f csi\\x9b")},
        {QStringLiteral("a\u202egnp.exe \u2066x\u2069"),
         QStringLiteral("a\\u202egnp.exe \\u2066x\\u2069")},
        {QStringLiteral("\r\n"), QStringLiteral("\\x0d\n")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminalSafe(c.in), c.out) << c.in.toStdString();
}

TEST(CutServerText, KeepsShortTextsAndMarksTheCut) {
    EXPECT_EQ(cutServerText(QStringLiteral("short")), QStringLiteral("short"));
    const QString cut = cutServerText(QString(3 << 20, u'x'));
    // The extra character is the ellipsis.
    EXPECT_EQ(cut.size(), kMaxServerTextChars + 1);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    // Never half a surrogate pair.
    const QString emoji = QString(kMaxServerTextChars - 1, u'x') + QStringLiteral("😀😀");
    EXPECT_FALSE(cutServerText(emoji).at(kMaxServerTextChars - 2).isHighSurrogate() &&
                 !cutServerText(emoji).at(kMaxServerTextChars - 1).isLowSurrogate());
    // The first emoji's two halves would straddle the limit, so the cut moves back by one and the
    // whole pair goes.
    EXPECT_EQ(cutServerText(emoji), QString(kMaxServerTextChars - 1, u'x') + QChar(0x2026));
}

TEST(CutServerText, AServersHugeErrorMessageIsCut) {
    const QByteArray body =
        "{\"IsErroredOnProcessing\":true,\"ErrorMessage\":\"" + QByteArray(3 << 20, 'E') + "\"}";
    const TextOutcome outcome = parseOcrAnswer(body);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failure.detail.size(), kMaxServerTextChars + 1);
}

} // namespace

namespace {

TEST(TerminalLine, IsSafeAndShort) {
    const QString huge = QStringLiteral("\x1b]52;c;aGk=\x07") + QString(1 << 20, QLatin1Char('x'));
    const QString line = sivra::services::terminalLine(huge);
    EXPECT_FALSE(line.contains(QChar(0x1b))) << "the clipboard escape is shown, not sent";
    EXPECT_LE(line.size(), 220);
}

TEST(ShownAddress, LeavesOutThePasswordAndKeepsWhatWasGiven) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://me:secret@127.0.0.1:8765/", "http://127.0.0.1:8765/"},
        {"https://token@anki.example/", "https://anki.example/"},
        {"127.0.0.1:8765", "127.0.0.1:8765"}, // as given, not an empty host
        {"http://127.0.0.1:8765/?q=a@b", "http://127.0.0.1:8765/?q=a@b"},
    };
    for (const auto& [given, shown] : cases)
        EXPECT_EQ(sivra::services::shownAddress(QString::fromUtf8(given)), QString::fromUtf8(shown))
            << given;
}

} // namespace
