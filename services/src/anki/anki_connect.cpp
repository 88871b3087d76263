/*
 * Puts notes into a deck of a running Anki by posting JSON actions over HTTP to AnkiConnect.
 * Requests go through call(), which turns a reply into a result or an AnkiFailure with a detail.
 * addNotes() chains them: createDeck, then canAddNotes for the whole list, then addNext() sends
 * one addNote at a time and goes on from its answer. A shared Run carries the notes, the position
 * and the counts from callback to callback. Duplicates are counted and passed over; another
 * failure ends the chain.
 */
#include "sivra/services/anki.h"

#include "reply_limits.h"

#include "sivra/services/settings.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace sivra::services {
namespace {

// Sent with each request. call() relies on answers in the form that has both a result and an error
// member.
constexpr int kProtocolVersion = 6;
// AnkiConnect's answers are ids and flags; a larger one is not its.
constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

QJsonArray tags() {
    return QJsonArray{kAnkiTag};
}

// The same text always gives the same file name, so Anki keeps one copy of
// its sound however often the card is sent.
QString audioFileName(const AnkiNote& note) {
    const QByteArray hash =
        QCryptographicHash::hash(note.english.toUtf8(), QCryptographicHash::Sha1).toHex();
    // 16 hex digits are the first 64 bits of the hash. Only the English text is hashed, so notes
    // that differ just in translation share one sound file.
    return QStringLiteral("sivra-%1.wav").arg(QString::fromLatin1(hash.left(16)));
}

// The refusal arrives as message text, not as a code, so a word in it decides. addNext() counts
// such a note as skipped instead of ending the run.
bool isDuplicateError(const QString& error) {
    return error.contains(QStringLiteral("duplicate"), Qt::CaseInsensitive);
}

} // namespace

// Without `wav` the note has no audio member: addNotes() asks about candidates in that form,
// before a sound has been made. Duplicates are looked for within the deck, and the sound is
// attached to the Front field.
QJsonObject ankiConnectNote(const AnkiNote& note, const std::optional<QByteArray>& wav) {
    QJsonObject object{
        {QStringLiteral("deckName"), kAnkiDeck},
        {QStringLiteral("modelName"), kAnkiNoteType},
        {QStringLiteral("fields"), QJsonObject{{QStringLiteral("Front"), ankiFront(note)},
                                               {QStringLiteral("Back"), ankiBack(note)}}},
        {QStringLiteral("options"),
         QJsonObject{{QStringLiteral("allowDuplicate"), false},
                     {QStringLiteral("duplicateScope"), QStringLiteral("deck")}}},
        {QStringLiteral("tags"), tags()},
    };
    if (wav) {
        object.insert(QStringLiteral("audio"),
                      QJsonArray{QJsonObject{
                          {QStringLiteral("data"), QString::fromLatin1(wav->toBase64())},
                          {QStringLiteral("filename"), audioFileName(note)},
                          {QStringLiteral("fields"), QJsonArray{QStringLiteral("Front")}}}});
    }
    return object;
}

// The setting is not checked here; call() answers BadAddress for one it cannot use.
QUrl AnkiConnect::defaultUrl() {
    const QString set = settingValue(QStringLiteral("ANKICONNECT_URL"));
    return QUrl(set.isEmpty() ? QStringLiteral("http://127.0.0.1:8765") : set);
}

AnkiConnect::AnkiConnect(QUrl url, QObject* parent) : QObject(parent), m_url(std::move(url)) {}

AnkiConnect::~AnkiConnect() = default;

// The values are read as each request is made, so a change counts from the next request on, even
// midway through addNotes().
void AnkiConnect::setTimeouts(int probeMs, int requestMs) {
    m_probeMs = probeMs;
    m_requestMs = requestMs;
}

// One action. The answer is {"result":…,"error":…}; anything else is not
// AnkiConnect's.
void AnkiConnect::call(const QString& action, const QJsonObject& params, int timeoutMs,
                       Answer answer) {
    const QString scheme = m_url.scheme();
    if (!m_url.isValid() || m_url.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        // Queued, so that `answer` runs after call() has returned here too, as it does for a real
        // reply.
        QMetaObject::invokeMethod(
            this, [answer] { answer({}, AnkiFailure::BadAddress, {}); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A redirect is not followed: the note's text goes to the configured address and nowhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QJsonObject body{{QStringLiteral("action"), action},
                     {QStringLiteral("version"), kProtocolVersion}};
    if (!params.isEmpty())
        body.insert(QStringLiteral("params"), params);
    // Made for the first call: most starts never reach Anki.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkReply* reply =
        m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    limitReply(reply, kMaxAnswerBytes, timeoutMs);
    connect(reply, &QNetworkReply::finished, this, [reply, answer] {
        reply->deleteLater();
        const QString limit = limitReached(reply);
        // A time-out is told from the other limits by how the limit's message begins, so that
        // wording and this test must change together.
        if (!limit.isEmpty() && reply->error() == QNetworkReply::OperationCanceledError &&
            limit.startsWith(QStringLiteral("no complete")))
            return answer({}, AnkiFailure::TimedOut, {});
        // With no HTTP status nothing answered at the address. An error that does carry a status
        // falls through, and its body is judged like any other.
        if (reply->error() != QNetworkReply::NoError &&
            !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return answer({}, AnkiFailure::NotRunning, reply->errorString());
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
        const QJsonObject object = document.object();
        // Both members must be present before `error` is read: a missing one would be undefined,
        // not null, and pass for a refusal below.
        if (!limit.isEmpty() || !document.isObject() ||
            !object.contains(QStringLiteral("result")) || !object.contains(QStringLiteral("error")))
            return answer({}, AnkiFailure::BadAnswer, {});
        const QJsonValue error = object.value(QStringLiteral("error"));
        if (!error.isNull())
            return answer({}, AnkiFailure::Refused, error.toVariant().toString());
        answer(object.value(QStringLiteral("result")), std::nullopt, {});
    });
}

void AnkiConnect::probe(std::function<void(bool reachable)> done) {
    call(QStringLiteral("version"), {}, m_probeMs,
         [done](const QJsonValue& result, std::optional<AnkiFailure> failure, const QString&) {
             // Some other server on the port does not count as reachable: the answer must have the
             // right form and its result must be a number.
             done(!failure && result.isDouble());
         });
}

struct AnkiConnect::Run {
    QList<AnkiNote> notes;
    QList<qsizetype> addable; // indexes into notes, in order
    // A position in `addable`, not in `notes`: with addable {0, 2, 4} and next 1, the note to send
    // is notes[2].
    qsizetype next = 0;
    AudioMaker audio;
    AnkiOutcome outcome;
    std::function<void(const AnkiOutcome&)> done;

    // The counts gathered so far stay in the outcome, since cards added before the failure remain
    // in Anki.
    void fail(std::optional<AnkiFailure> failure, const QString& detail) {
        outcome.failure = failure;
        outcome.detail = detail;
        done(outcome);
    }
};

void AnkiConnect::addNotes(const QList<AnkiNote>& notes, AudioMaker audio,
                           std::function<void(const AnkiOutcome&)> done) {
    auto run = std::make_shared<Run>();
    run->notes = notes;
    run->audio = std::move(audio);
    run->done = std::move(done);
    QPointer<AnkiConnect> self(this);
    // The deck comes first because the notes name it; if this fails, no note is sent.
    call(QStringLiteral("createDeck"), {{QStringLiteral("deck"), kAnkiDeck}}, m_requestMs,
         [self, run](const QJsonValue&, std::optional<AnkiFailure> failure, const QString& error) {
             if (failure)
                 return run->fail(failure, error);
             QJsonArray candidates;
             for (const AnkiNote& note : run->notes)
                 candidates.append(ankiConnectNote(note));
             self->call(QStringLiteral("canAddNotes"), {{QStringLiteral("notes"), candidates}},
                        self->m_requestMs,
                        [self, run](const QJsonValue& result, std::optional<AnkiFailure> refused,
                                    const QString& why) {
                            if (refused)
                                return run->fail(refused, why);
                            const QJsonArray answers = result.toArray();
                            // Answers are matched to notes by position, so the counts must agree.
                            // The isArray() test matters for an empty list, where a result that is
                            // no array would also give size 0.
                            if (!result.isArray() || answers.size() != run->notes.size())
                                return run->fail(AnkiFailure::BadAnswer, {});
                            for (qsizetype i = 0; i < answers.size(); ++i) {
                                if (answers[i].toBool())
                                    run->addable.append(i);
                                else
                                    ++run->outcome.skipped;
                            }
                            // With nothing addable, addNext() reports the outcome at once.
                            self->addNext(run);
                        });
         });
}

// Each note after the one before, its sound made first: Anki takes one
// note a request, and a sound that cannot be made leaves the card silent
// rather than unsent.
void AnkiConnect::addNext(std::shared_ptr<Run> run) {
    if (run->next >= run->addable.size())
        return run->done(run->outcome);
    // The position moves on before sending, so a skipped note is not tried again.
    const AnkiNote& note = run->notes[run->addable[run->next++]];
    QPointer<AnkiConnect> self(this);
    const auto send = [self, run, note](std::optional<QByteArray> wav) {
        // The audio maker may call back after this object is gone; the run then ends without a
        // report.
        if (!self)
            return;
        if (!wav)
            ++run->outcome.withoutAudio;
        self->call(QStringLiteral("addNote"),
                   {{QStringLiteral("note"), ankiConnectNote(note, wav)}}, self->m_requestMs,
                   [self, run](const QJsonValue&, std::optional<AnkiFailure> failure,
                               const QString& error) {
                       // canAddNotes compares with the deck as it was before the run. Two equal
                       // notes in one list can both pass it; the second is then refused here,
                       // giving added 1 and skipped 1.
                       if (failure == AnkiFailure::Refused && isDuplicateError(error))
                           ++run->outcome.skipped;
                       else if (failure)
                           return run->fail(failure, error);
                       else
                           ++run->outcome.added;
                       if (self)
                           self->addNext(run);
                   });
    };
    // Without an audio maker each card goes out silent and is counted in withoutAudio.
    if (run->audio)
        run->audio(note.english, send);
    else
        send(std::nullopt);
}

} // namespace sivra::services
