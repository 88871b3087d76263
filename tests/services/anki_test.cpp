#include "sivra/services/anki.h"

#include "stand_in_anki.h"
#include "wait_until.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace sivra::services;
using sivra::testing::StandInAnki;
using sivra::testing::waitUntil;

namespace {

// A field read back the way Anki shows it: <br> a line break, references
// resolved.
QString unescaped(QString field) {
    // The order matters. Real breaks go first: a "<br>" typed in the text arrives as "&lt;br&gt;"
    // and would become a break if the brackets were resolved earlier. "&amp;" goes last, so that
    // "&amp;lt;" ends as the text "&lt;" and not as "<".
    field.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    field.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#35;"), QStringLiteral("#"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return field;
}

struct ImportFile {
    QStringList headers;
    QList<QStringList> rows; // each row's fields
};

// As Anki's importer reads the file: "#" lines are headers or comments,
// a row ends at a line break and its fields at tabs.
ImportFile readAsAnki(const QByteArray& bytes) {
    ImportFile file;
    // Splitting at every line feed is deliberate: a break left raw inside a field makes an extra
    // row, which the row count then shows.
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        // The line feed that ends the last row leaves an empty piece behind it.
        if (line.isEmpty())
            continue;
        // A note whose text starts with a bare "#" would land here and be lost as a comment, so
        // both the header list and the row count would be off.
        if (line.startsWith(QLatin1Char('#')))
            file.headers << line;
        else
            file.rows << line.split(QLatin1Char('\t'));
    }
    return file;
}

TEST(AnkiFile, HeadersThenOneRowPerNoteWhateverTheTextHolds) {
    // Each note brings one difficulty: plain text, then separators and several kinds of line
    // break, markup with quotes and an ampersand, a leading "#", a source text, and an empty
    // translation.
    const QList<AnkiNote> notes = {
        {QStringLiteral("Hello world"), QStringLiteral("həˈloʊ wɜːld"),
         QStringLiteral("你好，世界")},
        {QStringLiteral("a\tb\nc\r\nd\u2028e"), QStringLiteral("ipa"),
         QStringLiteral("一\t二\n三")},
        {QStringLiteral("<b>bold</b> & \"quoted\""), QStringLiteral("ˈbəʊld"),
         QStringLiteral("<i>粗体</i>")},
        {QStringLiteral("#hashtag at the start"), QStringLiteral("ˈhæʃtæɡ"),
         QStringLiteral("话题")},
        {QStringLiteral("Good morning"), QStringLiteral("ɡʊd ˈmɔːrnɪŋ"), QStringLiteral("早上好"),
         QStringLiteral("おはよう")},
        {QStringLiteral("no translation"), QStringLiteral("noʊ"), QString()},
    };
    const ImportFile file = readAsAnki(ankiImportText(notes));
    EXPECT_EQ(file.headers, (QStringList{"#separator:tab", "#html:true", "#notetype:Basic",
                                         "#deck:SIVRA", "#tags:sivra"}));
    ASSERT_EQ(file.rows.size(), notes.size()) << "no note split or lost";
    for (qsizetype i = 0; i < notes.size(); ++i) {
        // Exactly two fields, front and back. The loops and lines below index into them, so a
        // wrong count stops the test here.
        ASSERT_EQ(file.rows[i].size(), 2) << i;
        // The phonetics are the last line of the front, however many lines the text itself takes.
        const QStringList front = unescaped(file.rows[i][0]).split(QLatin1Char('\n'));
        EXPECT_EQ(front.last(), notes[i].ipa) << i;
        EXPECT_FALSE(file.rows[i][0].contains(QLatin1Char('<')) &&
                     file.rows[i][0].contains(QStringLiteral("<b>")))
            << "markup in the text is shown, not applied";
    }
    EXPECT_EQ(unescaped(file.rows[0][0]), QStringLiteral("Hello world\nhəˈloʊ wɜːld"));
    EXPECT_EQ(unescaped(file.rows[0][1]), QStringLiteral("你好，世界"));
    // A tab becomes a space, while "\n", "\r\n" and U+2028 become one break each. The pair "\r\n"
    // must not count twice, or an empty line would stand between c and d.
    EXPECT_EQ(unescaped(file.rows[1][0]), QStringLiteral("a b\nc\nd\ne\nipa"));
    EXPECT_EQ(unescaped(file.rows[1][1]), QStringLiteral("一 二\n三"));
    EXPECT_EQ(unescaped(file.rows[2][0]), QStringLiteral("<b>bold</b> & \"quoted\"\nˈbəʊld"));
    EXPECT_EQ(unescaped(file.rows[3][0]), QStringLiteral("#hashtag at the start\nˈhæʃtæɡ"));
    EXPECT_EQ(unescaped(file.rows[4][1]), QStringLiteral("早上好\n原文：おはよう"));
    // With no translation the back is empty, but its tab is still written, as the count of two
    // fields above requires.
    EXPECT_EQ(file.rows[5][1], QString());
}

TEST(AnkiFile, NotesFromTheHistoryAndFromFavorites) {
    // The looked-up text is Chinese and its English is "Cat": the note is about the English, and
    // the original goes along as the source.
    const HistoryEntry translated{QStringLiteral("猫"),
                                  QStringLiteral("Cat"),
                                  QStringLiteral("kæt"),
                                  QStringLiteral("猫"),
                                  QStringLiteral("deepl"),
                                  1,
                                  1,
                                  1};
    EXPECT_EQ(ankiNoteOf(translated), (AnkiNote{QStringLiteral("Cat"), QStringLiteral("kæt"),
                                                QStringLiteral("猫"), QStringLiteral("猫")}));
    const HistoryEntry english{QStringLiteral("Cat"),
                               QStringLiteral("Cat"),
                               QStringLiteral("kæt"),
                               QStringLiteral("猫"),
                               QStringLiteral("deepl"),
                               1,
                               1,
                               1};
    // Here the text is the English itself, so there is no separate source to show on the back.
    EXPECT_EQ(ankiNoteOf(english).source, QString());
    // Favorites keep no phonetics: the note has them annotated again.
    const AnkiNote favorite =
        ankiNoteOf(Favorite{QStringLiteral("The cat sat"), QStringLiteral("猫坐着"), 5, {}});
    // Three words give three transcriptions with two spaces between them. Only this shape and one
    // vowel are checked, not the full transcription.
    EXPECT_EQ(favorite.ipa.count(QLatin1Char(' ')), 2) << favorite.ipa.toStdString();
    EXPECT_TRUE(favorite.ipa.contains(QStringLiteral("æ"))) << favorite.ipa.toStdString();
}

TEST(AnkiFile, AWordsCardHasItsSentenceOnTheFrontAndItsSensesOnTheBack) {
    Favorite kept{QStringLiteral("ran"), QStringLiteral("v. 跑；奔跑\nn. <跑步>"), 1};
    kept.word =
        KeptWord{QStringLiteral("run"), QStringLiteral("/ˈræn/"),
                 QStringLiteral("They Ran home & ran back."), QStringLiteral("他们跑回家。")};
    const AnkiNote note = ankiNoteOf(kept);
    EXPECT_EQ(note.sentence, QStringLiteral("They Ran home & ran back."));
    // The word's first whole occurrence is marked, whatever its case; the
    // rest is escaped as every field is.
    EXPECT_EQ(ankiFront(note),
              QStringLiteral("ran<br>/ˈræn/<br>They <b>Ran</b> home &amp; ran back."));
    EXPECT_EQ(ankiBack(note), QStringLiteral("v. 跑；奔跑<br>n. &lt;跑步&gt;<br>他们跑回家。"));
    // A word met alone has no sentence on its card.
    Favorite alone{QStringLiteral("ran"), QStringLiteral("v. 跑"), 1};
    alone.word = KeptWord{QStringLiteral("run"), QStringLiteral("/ˈræn/"), {}, {}};
    EXPECT_EQ(ankiFront(ankiNoteOf(alone)), QStringLiteral("ran<br>/ˈræn/"));
    // "rank" holds "ran" but is another word.
    Favorite inside{QStringLiteral("ran"), QStringLiteral("v. 跑"), 1};
    inside.word = KeptWord{{}, QStringLiteral("/ˈræn/"), QStringLiteral("A rank."), {}};
    EXPECT_EQ(ankiFront(ankiNoteOf(inside)), QStringLiteral("ran<br>/ˈræn/<br>A rank."));
}

// The field texts come from ankiFront and ankiBack themselves, so a comparison with this checks
// the request around them, not their formatting. There is no "audio" key: objects are compared
// whole, so an unexpected one fails the test.
QJsonObject expectedNote(const AnkiNote& note) {
    return QJsonObject{
        {"deckName", "SIVRA"},
        {"modelName", "Basic"},
        {"fields", QJsonObject{{"Front", ankiFront(note)}, {"Back", ankiBack(note)}}},
        {"options", QJsonObject{{"allowDuplicate", false}, {"duplicateScope", "deck"}}},
        {"tags", QJsonArray{"sivra"}},
    };
}

// The callback writes to a local variable, so the wait has to come before the return. If no answer
// comes, the failure is recorded and a default outcome is returned. An empty `audio` means no
// sounds are made.
AnkiOutcome addAndWait(AnkiConnect& anki, const QList<AnkiNote>& notes, AudioMaker audio = {}) {
    std::optional<AnkiOutcome> outcome;
    anki.addNotes(notes, std::move(audio), [&](const AnkiOutcome& o) { outcome = o; });
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(AnkiOutcome{});
}

const QList<AnkiNote> kNotes = {
    {QStringLiteral("apple"), QStringLiteral("ˈæpəl"), QStringLiteral("苹果")},
    {QStringLiteral("pear"), QStringLiteral("pɛr"), QStringLiteral("梨")},
    {QStringLiteral("plum"), QStringLiteral("plʌm"), QStringLiteral("李子")},
};

TEST(AnkiConnect, SendsEachActionAsAnkiConnectReadsIt) {
    StandInAnki anki;
    anki.holdFront(ankiFront(kNotes[1])); // pear is in the deck already
    AnkiConnect client{QUrl(anki.url())};
    const QByteArray wav = QByteArray("RIFF....WAVEfmt ") + QByteArray(64, '\1');
    const AnkiOutcome outcome = addAndWait(client, kNotes, [&](const QString& text, auto done) {
        done(text == QStringLiteral("plum") ? std::nullopt : std::optional(wav));
    });
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.added, 2);
    EXPECT_EQ(outcome.skipped, 1);
    EXPECT_EQ(outcome.withoutAudio, 1);
    ASSERT_EQ(anki.actions(), (QStringList{"createDeck", "canAddNotes", "addNotes"}));

    const auto& requests = anki.requests();
    EXPECT_EQ(requests[0], (QJsonObject{{"action", "createDeck"},
                                        {"version", 6},
                                        {"params", QJsonObject{{"deck", "SIVRA"}}}}));
    QJsonArray candidates;
    for (const AnkiNote& note : kNotes)
        candidates.append(expectedNote(note));
    EXPECT_EQ(requests[1], (QJsonObject{{"action", "canAddNotes"},
                                        {"version", 6},
                                        {"params", QJsonObject{{"notes", candidates}}}}));
    QJsonObject withAudio = expectedNote(kNotes[0]);
    withAudio.insert("audio", QJsonArray{QJsonObject{{"data", QString::fromLatin1(wav.toBase64())},
                                                     {"filename", "sivra-d0be2dc421be4fcd.wav"},
                                                     {"fields", QJsonArray{"Front"}}}});
    // A note whose sound could not be made goes without it.
    EXPECT_EQ(
        requests[2],
        (QJsonObject{
            {"action", "addNotes"},
            {"version", 6},
            {"params", QJsonObject{{"notes", QJsonArray{withAudio, expectedNote(kNotes[2])}}}}}));
}

// A large history goes a batch at a time, each batch's size whatever the
// total, with progress after each; a voice that fails cards in a row is not
// asked for the rest.
TEST(AnkiConnect, ALargeExportGoesInBatchesAndGivesUpOnAFailingVoice) {
    StandInAnki anki;
    AnkiConnect client{QUrl(anki.url())};
    QList<AnkiNote> notes;
    for (int i = 0; i < 120; ++i)
        notes.append(
            {QStringLiteral("word %1").arg(i), QStringLiteral("/w/"), QStringLiteral("词")});
    int asked = 0;
    QList<qsizetype> progress;
    std::optional<AnkiOutcome> outcome;
    client.addNotes(
        notes,
        [&](const QString&, auto done) {
            ++asked;
            done(std::nullopt); // a voice that never makes sound
        },
        [&](const AnkiOutcome& answer) { outcome = answer; },
        [&](qsizetype sent, qsizetype total) {
            EXPECT_EQ(total, 120);
            progress.append(sent);
        });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 10000));
    EXPECT_FALSE(outcome->failure);
    EXPECT_EQ(outcome->added, 120);
    EXPECT_TRUE(outcome->soundGivenUp);
    EXPECT_EQ(asked, AnkiConnect::kSoundFailuresInARow) << "no voice asked after it gave up";
    EXPECT_EQ(progress, (QList<qsizetype>{50, 100, 120}));
    EXPECT_EQ(anki.actions().count(QStringLiteral("addNotes")), 3);
    for (const QJsonObject& request : anki.requests())
        EXPECT_LE(request.value("params").toObject().value("notes").toArray().size(),
                  AnkiConnect::kBatchNotes);
}

TEST(AnkiConnect, DuplicatesAreSkippedBeforeTheyAreSent) {
    StandInAnki anki;
    AnkiConnect client{QUrl(anki.url())};
    EXPECT_EQ(addAndWait(client, kNotes).added, 3);
    // The first run made five requests: the deck, the check and three notes. Cutting the log here
    // leaves just what the second run sent.
    const qsizetype sent = anki.requests().size();
    const AnkiOutcome again = addAndWait(client, kNotes);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.skipped, 3);
    EXPECT_EQ(anki.actions().mid(sent), (QStringList{"createDeck", "canAddNotes"}))
        << "no addNote for a note Anki said it would refuse";
    EXPECT_EQ(anki.fronts().size(), 3);
}

TEST(AnkiConnect, AWordInTwoSentencesMakesTwoCardsAndNoMoreOnASecondRun) {
    StandInAnki anki;
    AnkiConnect client{QUrl(anki.url())};
    QList<AnkiNote> words;
    for (const QString& sentence :
         {QStringLiteral("They ran home."), QStringLiteral("She ran a shop.")}) {
        Favorite kept{QStringLiteral("ran"), QStringLiteral("v. 跑"), 1};
        kept.word = KeptWord{QStringLiteral("run"), QStringLiteral("/ˈræn/"), sentence, {}};
        words << ankiNoteOf(kept);
    }
    EXPECT_EQ(addAndWait(client, words).added, 2);
    const AnkiOutcome again = addAndWait(client, words);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.skipped, 2);
    ASSERT_EQ(anki.fronts().size(), 2);
    EXPECT_TRUE(anki.fronts().contains(QStringLiteral("ran<br>/ˈræn/<br>They <b>ran</b> home.")));
}

TEST(AnkiConnect, SaysWhenNoAnkiAnswers) {
    // Listening and closing again yields a port that was free a moment ago and where nobody
    // answers, so the connection is refused rather than left hanging.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    StandInAnki silent(StandInAnki::Manner::Silent);
    struct Case {
        QString url;
        AnkiFailure failure;
    };
    const Case cases[] = {
        {nobody, AnkiFailure::NotRunning},
        {silent.url(), AnkiFailure::TimedOut},
        {QStringLiteral("ftp://127.0.0.1/"), AnkiFailure::BadAddress},
    };
    for (const Case& c : cases) {
        AnkiConnect client{QUrl(c.url)};
        // Short limits keep the silent case quick. The 5000 ms allowed below leave room for a slow
        // machine.
        client.setTimeouts(300, 300);
        QElapsedTimer clock;
        clock.start();
        const AnkiOutcome outcome = addAndWait(client, kNotes);
        EXPECT_EQ(outcome.failure, c.failure) << c.url.toStdString();
        EXPECT_EQ(outcome.added, 0);
        EXPECT_LT(clock.elapsed(), 5000) << "bounded by the limit";
        std::optional<bool> reachable;
        // A probe says only yes or no, so all three kinds of failure look alike to it.
        client.probe([&](bool r) { reachable = r; });
        ASSERT_TRUE(waitUntil([&] { return reachable.has_value(); }));
        EXPECT_FALSE(*reachable);
    }
    // The counterpart: a probe that always said no would pass every case above.
    StandInAnki answering;
    AnkiConnect client{QUrl(answering.url())};
    std::optional<bool> reachable;
    client.probe([&](bool r) { reachable = r; });
    ASSERT_TRUE(waitUntil([&] { return reachable.has_value(); }));
    EXPECT_TRUE(*reachable);
}

} // namespace
