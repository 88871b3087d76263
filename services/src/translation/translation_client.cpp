#include "sivra/services/translation_client.h"

#include "sivra/base/work_pool.h"

#include "sivra/services/outside_text.h"

#include "reply_limits.h"
#include "translation_protocol.h"

#include "sivra/services/translation_services.h"

#include <QFutureWatcher>
#include <QNetworkReply>
#include <QPromise>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace sivra::services {

engine::TranslationFailure translationFailure(const ServiceFailure& failure);

namespace {

QSslConfiguration sslConfiguration(const QString& caFile) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Extra authorities are trusted beside the system's, not instead of them.
    if (!caFile.isEmpty())
        ssl.addCaCertificates(caFile, QSsl::Pem);
    return ssl;
}

// An unknown provider sends nowhere.
QUrl endpointOf(const TranslationConfig& config, const TranslationProtocol& protocol) {
    return config.provider == TranslateProvider::Unknown ? QUrl() : protocol.url();
}

// A key that cannot go into a header is refused, named but never shown:
// control characters would end the header early, and text that is not
// UTF-8 (read back with replacement characters) or holds line or paragraph
// separators is not the key the user meant.
QString keyRefusal(const TranslationConfig& config) {
    const std::pair<const char*, const QString*> keys[] = {{"SUPABASE_ANON_KEY", &config.anonKey},
                                                           {"TRANSLATE_API_KEY", &config.apiKey},
                                                           {"TRANSLATE_APP_ID", &config.appId}};
    for (const auto& [name, value] : keys) {
        if (hasControlCharacters(*value))
            return QStringLiteral("%1 holds control characters").arg(QLatin1String(name));
        if (!isPlainKeyText(*value))
            return QStringLiteral("%1 is not plain text (invalid UTF-8 or a line separator)")
                .arg(QLatin1String(name));
    }
    return {};
}

// A base URL is a server and a path: a query or fragment would swallow the
// path the protocol adds after it.
QString baseUrlRefusal(const TranslationConfig& config) {
    if (config.provider == TranslateProvider::Unknown ||
        serviceInfo(config.provider).address != ServiceAddress::UsersServer)
        return {};
    if (config.baseUrl.contains(QLatin1Char('?')) || config.baseUrl.contains(QLatin1Char('#')))
        return QStringLiteral("TRANSLATE_BASE_URL must not hold a query (?) or fragment (#)");
    return {};
}

bool endsUnit(const QString& text, qsizetype at, int level) {
    const QChar c = text.at(at);
    const bool nextIsSpace = at + 1 >= text.size() || text.at(at + 1).isSpace();
    switch (level) {
    case 0:
        return c == QLatin1Char('\n');
    case 1:
        return (QStringLiteral("。！？；").contains(c)) ||
               (QStringLiteral(".!?;").contains(c) && nextIsSpace);
    default:
        return c.isSpace();
    }
}

// `text` cut after each break of the finest level that keeps every unit
// within `maxBytes`, white space kept with the unit before it; a unit with
// no such break is cut between characters.
QStringList unitsAt(const QString& text, int level, int maxBytes) {
    QStringList units;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!endsUnit(text, i, level))
            continue;
        qsizetype end = i + 1;
        while (end < text.size() && text.at(end).isSpace())
            ++end;
        units.append(text.mid(start, end - start));
        start = end;
        i = end - 1;
    }
    if (start < text.size())
        units.append(text.mid(start));
    QStringList fitted;
    for (const QString& unit : units) {
        if (unit.toUtf8().size() <= maxBytes) {
            fitted.append(unit);
        } else if (level < 2) {
            fitted.append(unitsAt(unit, level + 1, maxBytes));
        } else {
            QString part;
            for (qsizetype i = 0; i < unit.size(); ++i) {
                const qsizetype width = unit.at(i).isHighSurrogate() && i + 1 < unit.size() ? 2 : 1;
                const QString character = unit.mid(i, width);
                if ((part + character).toUtf8().size() > maxBytes) {
                    fitted.append(part);
                    part.clear();
                }
                part += character;
                i += width - 1;
            }
            if (!part.isEmpty())
                fitted.append(part);
        }
    }
    return fitted;
}

QStringList splitUnits(const QString& text, int maxBytes) {
    return unitsAt(text, 0, std::max(maxBytes, 4));
}

// A word's reading as the card takes it.
WordSensesOutcome outcomeOf(WordAnswer answer);

} // namespace

TranslationClient::TranslationClient(TranslationConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_protocol(makeTranslationProtocol(m_config)),
      m_endpoint(endpointOf(m_config, *m_protocol)), m_scope(m_endpoint),
      m_clock([] { return QDateTime::currentDateTimeUtc(); }) {
    m_keyRefusal = keyRefusal(m_config);
    if (m_keyRefusal.isEmpty())
        m_keyRefusal = baseUrlRefusal(m_config);
}

TranslationClient::~TranslationClient() = default;

QString TranslationClient::refusal() const {
    if (!m_config.configured() && m_config.provider != TranslateProvider::Unknown)
        return {};
    if (!m_keyRefusal.isEmpty())
        return m_keyRefusal;
    if (m_config.provider == TranslateProvider::Unknown) {
        // Named in the order of the services page.
        QStringList ids;
        for (const TranslationServiceInfo& info : translationServices())
            ids << info.id;
        return QStringLiteral("TRANSLATE_PROVIDER is not one of %1")
            .arg(ids.join(QStringLiteral(", ")));
    }
    if (!m_scope.admitsNothing())
        return {};
    switch (serviceInfo(m_config.provider).address) {
    case ServiceAddress::Function:
        return QStringLiteral("TRANSLATE_ENDPOINT must be an https URL");
    case ServiceAddress::UsersServer:
        return QStringLiteral("TRANSLATE_BASE_URL must be an https URL, or http on a "
                              "loopback address");
    case ServiceAddress::Fixed:
        break;
    }
    return {};
}

QNetworkRequest TranslationClient::makeRequest(const HttpCall& call) const {
    QNetworkRequest request(call.url);
    for (const auto& [name, value] : call.headers)
        request.setRawHeader(name, value);
    // Ready before any request is sent: sendNext waits for prepareTls.
    request.setSslConfiguration(m_ssl.value());
    request.setTransferTimeout(m_transferTimeoutMs);
    // Every redirect is checked against the scope before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

struct TranslationClient::Job {
    quint64 id;
    QStringList pieces;
    QString target;
    Callback done;
    int next = 0;
    QString joined;
    WordCallback wordDone{}; // set for a word's senses, which supersede nothing
};

// Why nothing can be sent with this configuration, or none.
std::optional<engine::TranslationFailure> TranslationClient::refusedBeforeSending() const {
    if (!m_config.configured() && m_config.provider != TranslateProvider::Unknown)
        return engine::TranslationFailure{Kind::NotSetUp, notSetUp().toStdString()};
    if (!m_scope.admits(m_endpoint) || !m_keyRefusal.isEmpty())
        return engine::TranslationFailure{Kind::BadAddress, refusal().toStdString()};
    const QString missing = m_protocol->missing();
    if (missing.isEmpty())
        return std::nullopt;
    // A key the keyring keeps is missing because the keyring did not
    // answer, not because nobody typed it.
    switch (m_config.keyring) {
    case KeyringReach::NoKeyring:
        return engine::TranslationFailure{Kind::KeyringUnreachable,
                                          "no keyring service runs in this session (" +
                                              missing.toStdString() + " not read)"};
    case KeyringReach::NotAnswering:
        return engine::TranslationFailure{Kind::KeyringUnreachable, "the keyring did not answer (" +
                                                                        missing.toStdString() +
                                                                        " not read)"};
    case KeyringReach::NotAsked:
    case KeyringReach::Answered:
        break;
    }
    return engine::TranslationFailure{Kind::MissingField, missing.toStdString()};
}

void TranslationClient::translate(const QString& text, const QString& target, Callback done) {
    if (auto refused = refusedBeforeSending()) {
        failLater(std::move(done), std::move(*refused));
        return;
    }
    const int maxBytes = serviceInfo(m_config.provider).maxRequestBytes;
    auto job = std::make_shared<Job>(
        Job{++m_newestJob, splitForRequests(text, maxBytes), target, std::move(done), 0, {}});
    // Answer on the event loop, as every other road does.
    QTimer::singleShot(0, this, [this, job] { sendNext(job); });
}

bool TranslationClient::hasDictionary() const {
    return m_protocol && m_protocol->hasDictionary();
}

void TranslationClient::lookUpWord(const QString& word, WordCallback done) {
    if (auto refused = refusedBeforeSending()) {
        QTimer::singleShot(0, this, [done = std::move(done), why = std::move(*refused)] {
            done({{}, why});
        });
        return;
    }
    auto job = std::make_shared<Job>(Job{0, {word}, {}, {}, 0, {}, std::move(done)});
    QTimer::singleShot(0, this, [this, job] { sendNext(job); });
}

void TranslationClient::sendNext(const std::shared_ptr<Job>& job) {
    if (!job->wordDone && job->id != m_newestJob) {
        job->done(engine::TranslationFailure{engine::TranslationFailureKind::Superseded,
                                             "superseded by a newer text"});
        return;
    }
    const int interval = serviceInfo(m_config.provider).minIntervalMs;
    const qint64 wait =
        m_sinceLastSend.isValid() && interval > 0 ? interval - m_sinceLastSend.elapsed() : 0;
    if (wait > 0) {
        QTimer::singleShot(int(wait), this, [this, job] { sendNext(job); });
        return;
    }
    if (!m_ssl) {
        m_waitingForTls.push_back(job);
        prepareTls();
        return;
    }
    send(job);
}

// Loading the TLS backend and reading the system's authorities takes
// milliseconds and megabytes the idle popup has no use for, so the first
// request pays for them; on a pool thread, as the words of the lookup that
// asked are being drawn on the window's thread meanwhile.
void TranslationClient::prepareTls() {
    if (m_preparingTls)
        return;
    m_preparingTls = true;
    auto promise = std::make_shared<QPromise<QSslConfiguration>>();
    promise->start();
    auto* ready = new QFutureWatcher<QSslConfiguration>(this);
    connect(ready, &QFutureWatcherBase::finished, this, [this, ready] {
        m_ssl = ready->result();
        m_preparingTls = false;
        ready->deleteLater();
        for (const auto& job : std::exchange(m_waitingForTls, {}))
            sendNext(job);
    });
    ready->setFuture(promise->future());
    base::workPool().start([promise, caFile = m_config.caFile] {
        promise->addResult(sslConfiguration(caFile));
        promise->finish();
    });
}

void TranslationClient::send(const std::shared_ptr<Job>& job) {
    m_sinceLastSend.start();
    const QString& piece = job->pieces.at(job->next);
    const RequestContext context{m_clock(),
                                 QString::number(QRandomGenerator::global()->bounded(1u << 30))};
    // A text sent whole goes as it is; pieces go without the white space
    // that joins them.
    const HttpCall call = job->wordDone
                              ? m_protocol->wordCall(piece, context)
                              : m_protocol->call(job->pieces.size() == 1 ? piece : piece.trimmed(),
                                                 job->target, context);
    QNetworkReply* reply = call.method == "GET" ? network().get(makeRequest(call))
                                                : network().post(makeRequest(call), call.body);
    limitReply(reply, m_maxAnswerBytes, m_config.requestTimeoutMs);
    ++m_inFlight;
    connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl& to) {
        if (m_scope.admits(to))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, job] { finish(reply, job); });
}

QNetworkAccessManager& TranslationClient::network() {
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    return *m_network;
}

void TranslationClient::finish(QNetworkReply* reply, const std::shared_ptr<Job>& job) {
    reply->deleteLater();
    --m_inFlight;
    // Qt's manager keeps a little state for every connection it has made
    // (about 9 KB each, measured), which a tray app running for weeks would
    // pile up; dropping its cache now and then, while nothing is in flight,
    // lets that go at the cost of one new handshake.
    if (++m_finished >= kRequestsPerCacheClear && m_inFlight == 0) {
        network().clearConnectionCache();
        m_finished = 0;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    // A service's error codes come in 4xx and 5xx answers too: an answer
    // that arrived whole is read whatever its status.
    const bool arrived = status.isValid() && limitReached(reply).isEmpty() &&
                         (reply->error() == QNetworkReply::NoError ||
                          reply->error() >= QNetworkReply::ContentAccessDenied);
    if (!arrived) {
        if (job->wordDone)
            job->wordDone({{}, translationFailure(failureOf(reply))});
        else
            job->done(translationFailure(failureOf(reply)));
        return;
    }
    if (job->wordDone) {
        job->wordDone(outcomeOf(m_protocol->readWord(code, reply->readAll())));
        return;
    }
    ServiceAnswer answer = m_protocol->read(code, reply->readAll());
    if (const ServiceFailure* failure = std::get_if<ServiceFailure>(&answer)) {
        job->done(translationFailure(*failure));
        return;
    }
    if (job->pieces.size() == 1) {
        job->done(std::get<QString>(answer).toStdString());
        return;
    }
    const QString& piece = job->pieces.at(job->next);
    job->joined += std::get<QString>(answer).trimmed();
    // The white space after a piece: its line breaks, else a space between
    // English sentences (Chinese runs on).
    qsizetype end = piece.size();
    while (end > 0 && piece.at(end - 1).isSpace())
        --end;
    const qsizetype lineBreaks = piece.sliced(end).count(QLatin1Char('\n'));
    if (++job->next < job->pieces.size()) {
        job->joined += lineBreaks > 0
                           ? QString(lineBreaks, QLatin1Char('\n'))
                           : (isChineseTarget(job->target) ? QString() : QStringLiteral(" "));
        sendNext(job);
        return;
    }
    job->done(job->joined.toStdString());
}

QStringList TranslationClient::splitForRequests(const QString& text, int maxBytes) {
    QStringList pieces;
    QString current;
    auto bytes = [](const QString& s) { return s.toUtf8().size(); };
    for (const QString& unit : splitUnits(text, maxBytes)) {
        if (!current.isEmpty() && bytes(current) + bytes(unit) > maxBytes) {
            pieces.append(current);
            current.clear();
        }
        current += unit;
    }
    if (!current.isEmpty() || pieces.isEmpty())
        pieces.append(current);
    return pieces;
}

// Names the setting that is missing.
QString TranslationClient::notSetUp() const {
    if (serviceInfo(m_config.provider).address == ServiceAddress::Function)
        return QStringLiteral("no translation service is set up (set TRANSLATE_PROVIDER and "
                              "TRANSLATE_BASE_URL, or TRANSLATE_ENDPOINT)");
    return QStringLiteral("no translation service is set up (TRANSLATE_BASE_URL is not set for "
                          "TRANSLATE_PROVIDER=%1)")
        .arg(providerId(m_config.provider));
}

void TranslationClient::failLater(Callback done, engine::TranslationFailure why) {
    // Refusals answer on the event loop too, so callers see one behaviour.
    QTimer::singleShot(0, this, [done = std::move(done), why = std::move(why)] { done(why); });
}

engine::TranslateFunction TranslationClient::translateFunction() {
    return [this](const std::string& text, const std::string& target,
                  engine::TranslationCallback done) {
        translate(QString::fromStdString(text), QString::fromStdString(target), std::move(done));
    };
}

WordSensesOutcome readWordAnswer(const TranslationConfig& config, int status,
                                 const QByteArray& body) {
    return outcomeOf(makeTranslationProtocol(config)->readWord(status, body));
}

engine::Translation readServiceAnswer(const TranslationConfig& config, int status,
                                      const QByteArray& body) {
    ServiceAnswer answer = makeTranslationProtocol(config)->read(status, body);
    if (const ServiceFailure* failure = std::get_if<ServiceFailure>(&answer))
        return translationFailure(*failure);
    return std::get<QString>(answer).toStdString();
}

engine::TranslationFailure translationFailure(const Failure& failure) {
    const auto kind = [&] {
        switch (failure.kind) {
        case FailureKind::ServiceSaid:
            return Kind::ServiceSaid;
        case FailureKind::Unreachable:
            return Kind::Unreachable;
        case FailureKind::BadAddress:
            return Kind::BadAddress;
        case FailureKind::UnreadableAnswer:
        case FailureKind::TooMuchText:
        case FailureKind::EmptyAnswer:
            return Kind::UnreadableAnswer;
        case FailureKind::TimedOut:
            return Kind::TimedOut;
        case FailureKind::HttpStatus:
            return Kind::HttpStatus;
        case FailureKind::Tls:
            return Kind::Tls;
        default:
            return Kind::Other;
        }
    }();
    return {kind, cutServerText(failure.detail).toStdString(), failure.status};
}

engine::TranslationFailure translationFailure(const ServiceFailure& failure) {
    return {failure.kind, cutServerText(failure.detail).toStdString(), failure.status,
            cutServerText(failure.code).toStdString()};
}

namespace {

WordSensesOutcome outcomeOf(WordAnswer answer) {
    if (auto* failure = std::get_if<ServiceFailure>(&answer))
        return {{}, translationFailure(*failure)};
    return {std::get<WordSenses>(std::move(answer)), std::nullopt};
}

} // namespace

} // namespace sivra::services
