// Runs the real `sivra define`: the card's content offline, as text and as
// JSON, and what it says for a word the glossary lacks.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status = -1;
    QByteArray out, err;
};

Outcome define(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    // No stored settings: the accent is the default or the one given.
    static QTemporaryDir home;
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(SIVRA_BINARY), QStringList{QStringLiteral("define")} + arguments);
    process.waitForFinished(20000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

TEST(DefineCommand, PrintsTheHeadwordReadingAndSensesByPartOfSpeech) {
    const Outcome o = define({QStringLiteral("ran")});
    ASSERT_EQ(o.status, 0) << o.err.constData();
    const QStringList lines = QString::fromUtf8(o.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("ran → run"));
    // The same in both accents: said once.
    EXPECT_EQ(lines[1], QStringLiteral("美 /ˈræn/"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("v. "))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("跑")));
    EXPECT_EQ(lines.last(), QStringLiteral("source: CC-CEDICT"));
}

TEST(DefineCommand, WritesJsonThatSaysWhichFormWasLookedUp) {
    const Outcome o = define({QStringLiteral("mice"), QStringLiteral("--json")});
    ASSERT_EQ(o.status, 0) << o.err.constData();
    const QJsonObject card = QJsonDocument::fromJson(o.out).object();
    EXPECT_EQ(card.value(QStringLiteral("word")).toString(), QStringLiteral("mice"));
    EXPECT_EQ(card.value(QStringLiteral("lemma")).toString(), QStringLiteral("mouse"));
    EXPECT_EQ(card.value(QStringLiteral("source")).toString(), QStringLiteral("CC-CEDICT"));
    const QJsonArray senses = card.value(QStringLiteral("senses")).toArray();
    ASSERT_FALSE(senses.isEmpty());
    EXPECT_EQ(senses.first().toObject().value(QStringLiteral("pos")).toString(),
              QStringLiteral("n."));
    EXPECT_TRUE(card.value(QStringLiteral("phonetic")).toString().startsWith(u'/'));
}

TEST(DefineCommand, TheAccentGivenComesFirstAndTheJsonSaysWhich) {
    const Outcome uk =
        define({QStringLiteral("--accent"), QStringLiteral("uk"), QStringLiteral("go")});
    ASSERT_EQ(uk.status, 0) << uk.err.constData();
    EXPECT_TRUE(uk.out.contains("英 /ˈɡəʊ/  美 /ˈɡoʊ/")) << uk.out.constData();
    const Outcome json =
        define({QStringLiteral("water"), QStringLiteral("--json"), QStringLiteral("--accent=uk")});
    const QJsonObject card = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(card.value(QStringLiteral("accent")).toString(), QStringLiteral("uk"));
    EXPECT_EQ(card.value(QStringLiteral("phonetic")).toString(), QStringLiteral("/ˈwɔːtə/"));
    EXPECT_EQ(card.value(QStringLiteral("us")).toString(), QStringLiteral("/ˈwɔːtər/"));
    EXPECT_EQ(
        define({QStringLiteral("--accent"), QStringLiteral("fr"), QStringLiteral("go")}).status, 2);
}

TEST(DefineCommand, FailsWithAMessageForAWordTheGlossaryLacks) {
    const Outcome missing = define({QStringLiteral("zzxqv")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.contains("no entry for \"zzxqv\"")) << missing.err.constData();

    EXPECT_EQ(define({}).status, 2);
    EXPECT_EQ(define({QStringLiteral("one"), QStringLiteral("two")}).status, 2);
}

} // namespace
