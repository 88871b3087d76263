#include "sivra/services/anki.h"

#include "reply_limits.h"

#include "sivra/services/config_file.h"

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
        QMetaObject::invokeMethod(
            this, [answer] { answer({}, AnkiFailure::BadAddress, {}); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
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
        if (!limit.isEmpty() && reply->error() == QNetworkReply::OperationCanceledError &&
            limit.startsWith(QStringLiteral("no complete")))
            return answer({}, AnkiFailure::TimedOut, {});
        if (reply->error() != QNetworkReply::NoError &&
            !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return answer({}, AnkiFailure::NotRunning, reply->errorString());
        if (!limit.isEmpty())
            return answer({}, AnkiFailure::BadAnswer, {});
        const AnkiAnswer read = readAnkiAnswer(reply->readAll());
        answer(read.result, read.failure, read.error);
    });
}

AnkiAnswer readAnkiAnswer(const QByteArray& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonObject object = document.object();
    if (!document.isObject() || !object.contains(QStringLiteral("result")) ||
        !object.contains(QStringLiteral("error")))
        return {{}, AnkiFailure::BadAnswer, {}};
    const QJsonValue error = object.value(QStringLiteral("error"));
    if (!error.isNull())
        return {{}, AnkiFailure::Refused, error.toVariant().toString()};
    return {object.value(QStringLiteral("result")), std::nullopt, {}};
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
    qsizetype start = 0;      // the batch's first note
    QList<qsizetype> addable; // the batch's notes Anki takes, as indexes
    QJsonArray ready;         // their JSON, sound made, for addNotes
    AudioMaker audio;
    int soundFailures = 0; // in a row
    AnkiOutcome outcome;
    std::function<void(const AnkiOutcome&)> done;
    Progress progress;

    // The counts gathered so far stay in the outcome, since cards added before the failure remain
    // in Anki.
    void fail(std::optional<AnkiFailure> failure, const QString& detail) {
        outcome.failure = failure;
        outcome.detail = detail;
        done(outcome);
    }
};

void AnkiConnect::addNotes(const QList<AnkiNote>& notes, AudioMaker audio,
                           std::function<void(const AnkiOutcome&)> done, Progress progress) {
    auto run = std::make_shared<Run>();
    run->notes = notes;
    run->audio = std::move(audio);
    run->done = std::move(done);
    run->progress = std::move(progress);
    QPointer<AnkiConnect> self(this);
    call(QStringLiteral("createDeck"), {{QStringLiteral("deck"), kAnkiDeck}}, m_requestMs,
         [self, run](const QJsonValue&, std::optional<AnkiFailure> failure, const QString& error) {
             if (failure)
                 return run->fail(failure, error);
             if (self)
                 self->sendBatch(run);
         });
}

// Which of the next batch Anki would take.
void AnkiConnect::sendBatch(std::shared_ptr<Run> run) {
    if (run->start >= run->notes.size())
        return run->done(run->outcome);
    const qsizetype end = std::min(run->notes.size(), run->start + kBatchNotes);
    QJsonArray candidates;
    for (qsizetype i = run->start; i < end; ++i)
        candidates.append(ankiConnectNote(run->notes[i]));
    QPointer<AnkiConnect> self(this);
    call(QStringLiteral("canAddNotes"), {{QStringLiteral("notes"), candidates}}, m_requestMs,
         [self, run, end](const QJsonValue& result, std::optional<AnkiFailure> refused,
                          const QString& why) {
             if (refused)
                 return run->fail(refused, why);
             const QJsonArray answers = result.toArray();
             if (!result.isArray() || answers.size() != end - run->start)
                 return run->fail(AnkiFailure::BadAnswer, {});
             run->addable.clear();
             run->ready = {};
             for (qsizetype i = 0; i < answers.size(); ++i) {
                 if (answers[i].toBool())
                     run->addable.append(run->start + i);
                 else
                     ++run->outcome.skipped;
             }
             if (self)
                 self->soundNext(run);
         });
}

// Each card's sound in turn: a sound that cannot be made leaves the card
// silent rather than unsent, and a voice that fails several in a row is not
// asked again (each failure can take its full time limit).
void AnkiConnect::soundNext(std::shared_ptr<Run> run) {
    if (run->ready.size() >= run->addable.size())
        return addBatch(run);
    const AnkiNote& note = run->notes[run->addable[run->ready.size()]];
    QPointer<AnkiConnect> self(this);
    const auto made = [self, run, note](std::optional<QByteArray> wav) {
        if (!self)
            return;
        if (!wav) {
            ++run->outcome.withoutAudio;
            if (++run->soundFailures >= kSoundFailuresInARow)
                run->outcome.soundGivenUp = true;
        } else {
            run->soundFailures = 0;
        }
        run->ready.append(ankiConnectNote(note, wav));
        self->soundNext(run);
    };
    if (run->audio && !run->outcome.soundGivenUp)
        run->audio(note.english, made);
    else
        made(std::nullopt);
}

// The batch in one request; a note Anki turns down (a duplicate added
// meanwhile) is counted as skipped.
void AnkiConnect::addBatch(std::shared_ptr<Run> run) {
    const qsizetype end = std::min(run->notes.size(), run->start + kBatchNotes);
    const auto next = [this, run, end] {
        run->start = end;
        if (run->progress)
            run->progress(end, run->notes.size());
        sendBatch(run);
    };
    if (run->ready.isEmpty())
        return next();
    QPointer<AnkiConnect> self(this);
    const qsizetype sent = run->ready.size();
    call(QStringLiteral("addNotes"), {{QStringLiteral("notes"), run->ready}}, m_requestMs,
         [self, run, next, sent](const QJsonValue& result, std::optional<AnkiFailure> failure,
                                 const QString& error) {
             // Some versions refuse the whole batch for one bad note: the
             // batch then goes a note at a time, as older ones took it.
             if (failure == AnkiFailure::Refused && self)
                 return self->addOneByOne(run, 0, next);
             if (failure)
                 return run->fail(failure, error);
             const QJsonArray ids = result.toArray();
             if (!result.isArray() || ids.size() != sent)
                 return run->fail(AnkiFailure::BadAnswer, {});
             for (const QJsonValue& id : ids) {
                 if (id.isNull())
                     ++run->outcome.skipped;
                 else
                     ++run->outcome.added;
             }
             run->ready = {};
             if (self)
                 next();
         });
}

void AnkiConnect::addOneByOne(std::shared_ptr<Run> run, qsizetype at, std::function<void()> next) {
    if (at >= run->ready.size()) {
        run->ready = {};
        return next();
    }
    QPointer<AnkiConnect> self(this);
    call(QStringLiteral("addNote"), {{QStringLiteral("note"), run->ready[at]}}, m_requestMs,
         [self, run, at, next](const QJsonValue&, std::optional<AnkiFailure> failure,
                               const QString& error) {
             if (failure == AnkiFailure::Refused && isDuplicateError(error))
                 ++run->outcome.skipped;
             else if (failure)
                 return run->fail(failure, error);
             else
                 ++run->outcome.added;
             if (self)
                 self->addOneByOne(run, at + 1, next);
         });
}

} // namespace sivra::services
