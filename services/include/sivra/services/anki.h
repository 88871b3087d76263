#pragma once

#include "sivra/services/favorites.h"
#include "sivra/services/history.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace sivra::services {

inline const QString kAnkiDeck = QStringLiteral("SIVRA");
inline const QString kAnkiNoteType = QStringLiteral("Basic");
inline const QString kAnkiTag = QStringLiteral("sivra");

// One flashcard: the English with its phonetics on the front, the Chinese
// (and the text as selected, when it was translated into English) on the
// back.
// A word's card: the word with its reading and the sentence it was met in
// (the word marked) on the front, its senses and the sentence's Chinese on
// the back. Anki tells notes apart by their front: a word met in two
// sentences makes two cards, the same word and sentence one.
struct AnkiNote {
    QString english; // a word's card: the word
    QString ipa;
    QString chinese;           // a word's card: its senses, a line per part of speech
    QString source{};          // empty unless the English is a translation
    QString sentence{};        // a word's card: where it was met
    QString sentenceChinese{}; // a word's card: the sentence's translation

    bool operator==(const AnkiNote&) const = default;
};

AnkiNote ankiNoteOf(const HistoryEntry& entry);
// A favorite keeps no phonetics: they are annotated again here.
AnkiNote ankiNoteOf(const Favorite& favorite);

// The fields as Anki stores them: HTML, special characters escaped, each
// line break a <br>, a tab a space, so no text can end a field or a row.
QString ankiFront(const AnkiNote& note);
QString ankiBack(const AnkiNote& note);

// A file Anki's text import reads (2.1.54 and later take its header lines:
// tab-separated, HTML, the Basic note type, deck SIVRA, tag sivra), one row
// per note, in UTF-8.
QByteArray ankiImportText(const QList<AnkiNote>& notes);

// The notes that make cards: one with no Chinese would have an empty back,
// no use for learning. The window and the command leave the same ones out.
QList<AnkiNote> notesWithChinese(const QList<AnkiNote>& notes);

// Why notes did not reach Anki.
enum class AnkiFailure {
    NotRunning, // nothing answers at the address (Anki closed, AnkiConnect missing)
    TimedOut,   // something took the connection and did not answer in time
    Refused,    // AnkiConnect answered with an error; the detail holds it
    BadAnswer,  // the answer is not AnkiConnect's
    BadAddress, // ANKICONNECT_URL is not an http address
};

struct AnkiOutcome {
    int added = 0;
    int skipped = 0; // already in the deck
    int withoutAudio = 0;
    // The voice failed several cards in a row: the rest went without sound.
    bool soundGivenUp = false;
    std::optional<AnkiFailure> failure{};
    QString detail{}; // AnkiConnect's own words, for Refused
};

// What an answer of AnkiConnect that arrived whole says: its result, or
// why there is none (BadAnswer for anything but {"result":…,"error":…},
// Refused with AnkiConnect's own words for an error).
struct AnkiAnswer {
    QJsonValue result;
    std::optional<AnkiFailure> failure{};
    QString error{};
};
AnkiAnswer readAnkiAnswer(const QByteArray& body);

// Speech for a card: the WAV of `text`, or none when it could not be made.
using AudioMaker =
    std::function<void(const QString& text, std::function<void(std::optional<QByteArray>)> done)>;

// Anki's AnkiConnect add-on, over HTTP (version 6 of its protocol). Every
// call returns at once and answers later on the caller's thread; no
// request waits longer than its limit.
class AnkiConnect : public QObject {
public:
    // ANKICONNECT_URL when set, else http://127.0.0.1:8765.
    static QUrl defaultUrl();

    explicit AnkiConnect(QUrl url = defaultUrl(), QObject* parent = nullptr);
    ~AnkiConnect() override;

    void setTimeouts(int probeMs, int requestMs);
    // Whether AnkiConnect answers (its "version" action).
    void probe(std::function<void(bool reachable)> done);
    // Cards sent a batch at a time; the number sent so far, of all.
    using Progress = std::function<void(qsizetype sent, qsizetype total)>;
    static constexpr qsizetype kBatchNotes = 50;
    // After this many cards in a row without sound, the rest get none.
    static constexpr int kSoundFailuresInARow = 3;

    // Makes the deck, then a batch at a time: asks which notes Anki would
    // take (a note whose front the deck holds is skipped), makes their
    // speech when `audio` makes it, and adds them in one request. Memory and
    // each request stay one batch's size, whatever the history's.
    void addNotes(const QList<AnkiNote>& notes, AudioMaker audio,
                  std::function<void(const AnkiOutcome&)> done, Progress progress = {});

private:
    struct Run;
    using Answer = std::function<void(const QJsonValue& result, std::optional<AnkiFailure>,
                                      const QString& error)>;
    void call(const QString& action, const QJsonObject& params, int timeoutMs, Answer answer);
    void sendBatch(std::shared_ptr<Run> run);
    void soundNext(std::shared_ptr<Run> run);
    void addBatch(std::shared_ptr<Run> run);
    void addOneByOne(std::shared_ptr<Run> run, qsizetype at, std::function<void()> next);

    QUrl m_url;
    QNetworkAccessManager* m_network = nullptr;
    int m_probeMs = 1500;
    int m_requestMs = 15000;
};

// The JSON of a note as AnkiConnect takes it, for "canAddNotes" (without
// audio) and "addNote".
QJsonObject ankiConnectNote(const AnkiNote& note, const std::optional<QByteArray>& wav = {});

} // namespace sivra::services
