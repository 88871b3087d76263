#include "sivra/services/ocr.h"

#include "sivra/base/work_pool.h"

#include "sivra/services/config_file.h"
#include "sivra/services/helper_program.h"
#include "sivra/services/user_files.h"

#include "reply_limits.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace sivra::services {
namespace {

QString sendError(const QString& endpoint, bool redirect = false) {
    return QStringLiteral("%1 for url (%2)")
        .arg(redirect ? QStringLiteral("error following redirect")
                      : QStringLiteral("error sending request"),
             endpoint);
}

QHttpPart textField(const char* name, const QByteArray& value) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(QLatin1String(name)));
    part.setBody(value);
    return part;
}

// The form is returned without a parent, so the caller has to give it an owner.
QHttpMultiPart* ocrForm(const QString& path, const QByteArray& bytes) {
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // The image travels as a data URI in a text field, so its media type comes from the file name
    // and not from the bytes.
    form->append(textField("base64Image", "data:" + ocrMediaType(path).toLatin1() + ";base64," +
                                              bytes.toBase64()));
    form->append(textField("language", "eng"));
    form->append(textField("OCREngine", "2"));
    form->append(textField("isOverlayRequired", "false"));
    form->append(textField("scale", "true"));
    return form;
}

// The key goes only to the configured endpoint, over https: a redirect is
// followed only to the same scheme, host and port.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    // A missing port counts as 443, so an address with :443 and the same one without it are one
    // origin.
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(443) == b.port(443);
}

// Transport failures (no answer at all) are numbered below 100 by Qt; HTTP
// statuses are not failures here, since the body decides.
bool transportFailed(QNetworkReply::NetworkError error) {
    // For example, RemoteHostClosedError (2) is a failure here, while ContentNotFoundError (203)
    // is not, and its body goes on to parseOcrAnswer().
    return error != QNetworkReply::NoError && int(error) < 100;
}

} // namespace

OcrConfig loadOcrConfig() {
    OcrConfig config;
    config.endpoint = settingValue(QStringLiteral("OCR_ENDPOINT"));
    if (config.endpoint.isEmpty())
        config.endpoint = QStringLiteral(SIVRA_DEFAULT_OCR_ENDPOINT);
    config.apiKey = settingValue(QStringLiteral("OCR_API_KEY"));
    // The same extra authorities as translation trusts.
    config.caFile = settingValue(QStringLiteral("TRANSLATE_CA_FILE"));
    config.offline =
        config.apiKey.isEmpty() || settingValue(QStringLiteral("OCR_ENGINE")).trimmed().toLower() ==
                                       QLatin1String("tesseract");
    const QString languages = settingValue(QStringLiteral("OCR_LANGUAGES")).trimmed();
    if (!languages.isEmpty())
        config.languages = languages;
    config.requestTimeoutMs = requestTimeoutMs();
    config.helper = settingValue(QStringLiteral("SIVRA_OCR_HELPER"));
    if (config.helper.isEmpty())
        config.helper = helperProgram(QStringLiteral("sivra-ocr"));
    return config;
}

OcrService::OcrService(OcrConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)) {}

void OcrService::recognise(const QString& path, OcrCallback done) {
    // The read blocks; it runs on a pool thread and hands the bytes back.
    QPointer<OcrService> self(this);
    base::workPool().start([self, path, done = std::move(done)]() mutable {
        FileBytes file = readUserFile(path, kImageFileLimit);
        QByteArray bytes = QByteArray::fromStdString(file.bytes);
        file.bytes.clear();
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, path, file = std::move(file), bytes = std::move(bytes),
             done = std::move(done)]() mutable {
                if (!file.ok)
                    done(TextOutcome::failed(file.failure));
                else
                    self->recogniseBytes(path, std::move(bytes), LineEnds::Spaces, std::move(done));
            },
            Qt::QueuedConnection);
    });
}

// The name is not a real file: its .png ending makes ocrMediaType() choose image/png for the
// online road. Unlike a whole file, a region has words split at line ends joined again.
void OcrService::recogniseRegion(QByteArray png, OcrCallback done) {
    recogniseBytes(QStringLiteral("region.png"), std::move(png), LineEnds::JoinHyphenated,
                   std::move(done));
}

void OcrService::recogniseBytes(const QString& path, QByteArray bytes, LineEnds lineEnds,
                                OcrCallback done) {
    if (m_config.offline)
        runTesseract(bytes, lineEnds, std::move(done));
    else
        sendToService(path, bytes, lineEnds, std::move(done));
}

void OcrService::sendToService(const QString& path, const QByteArray& bytes, LineEnds lineEnds,
                               OcrCallback done) {
    // StrictMode makes a malformed address invalid instead of letting QUrl repair it into
    // something the user did not write.
    const QUrl endpoint(m_config.endpoint, QUrl::StrictMode);
    // The key is checked here as well, since a line break inside it would break the raw header set
    // below. On any of these failures done runs before this method returns.
    if (!endpoint.isValid() || endpoint.scheme() != QLatin1String("https") ||
        endpoint.host().isEmpty() || hasControlCharacters(m_config.apiKey)) {
        done(TextOutcome::failed(
            FailureKind::BadAddress,
            m_config.endpoint.isEmpty()
                ? QStringLiteral("builder error")
                : QStringLiteral("builder error for url (%1)").arg(m_config.endpoint)));
        return;
    }
    // Each call has its own client, as independent calls should.
    auto* network = new QNetworkAccessManager(this);
    QNetworkRequest request(endpoint);
    request.setRawHeader("apikey", m_config.apiKey.toUtf8());
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Added to the default certificates, not put in their place, so public authorities still work.
    if (!m_config.caFile.isEmpty())
        ssl.addCaCertificates(m_config.caFile, QSsl::Pem);
    request.setSslConfiguration(ssl);
    // This limit counts time without progress and starts again when data moves; the total time is
    // bounded separately by limitReply().
    request.setTransferTimeout(m_config.stallMs);
    // Under this policy Qt waits at each redirect until redirectAllowed() is emitted, which lets
    // the handler below decide before the request, key included, goes to the new address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QHttpMultiPart* form = ocrForm(path, bytes);
    QNetworkReply* reply = network->post(request, form);
    // The form must stay alive while it is being uploaded, so it is tied to the reply and deleted
    // with it.
    form->setParent(reply);
    limitReply(reply, m_config.maxAnswerBytes, m_config.requestTimeoutMs);
    // Shared between the redirect and finished handlers, which cannot otherwise tell a refused
    // redirect from another abort.
    auto refusedRedirect = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::redirected, reply,
            [reply, endpoint, refusedRedirect](const QUrl& to) {
                if (sameOrigin(endpoint, to)) {
                    Q_EMIT reply->redirectAllowed();
                } else {
                    *refusedRedirect = true;
                    // The flag is set first, because abort() can emit finished before it returns.
                    reply->abort();
                }
            });
    connect(reply, &QNetworkReply::finished, this,
            [reply, network, refusedRedirect, lineEnds, endpoint = m_config.endpoint,
             done = std::move(done)] {
                // The reply is a child of the manager and is deleted with it; deleteLater() keeps
                // both usable until this handler is done.
                network->deleteLater();
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                // Redirect trouble is tested first, so it keeps its own message whatever status
                // the reply carries.
                if (*refusedRedirect || reply->error() == QNetworkReply::TooManyRedirectsError ||
                    reply->error() == QNetworkReply::InsecureRedirectError) {
                    done(TextOutcome::failed(FailureKind::Unreachable, sendError(endpoint, true)));
                } else if (!status.isValid()) {
                    done(TextOutcome::failed(FailureKind::Unreachable, sendError(endpoint)));
                } else if (transportFailed(reply->error()) || !limitReached(reply).isEmpty()) {
                    // limitReached() looks at unread bytes, so it has to be asked before readAll()
                    // in the last branch.
                    done(TextOutcome::failed(FailureKind::UnreadableAnswer,
                                             QStringLiteral("error decoding response body")));
                } else {
                    done(parseOcrAnswer(reply->readAll(), lineEnds));
                }
            });
}

namespace {

// What the helper says, kept within bounds: a helper that floods its output
// is stopped, not read into memory.
struct HelperRun {
    QByteArray out;
    QByteArray err;
    std::optional<Failure> failure; // set when SIVRA stopped the helper
    // Set by the first outcome, so the callback cannot run twice.
    bool answered = false;
};

constexpr qsizetype kMaxHelperErrorBytes = 4096;

// The helper's exit statuses (see app/ocr/main.cpp).
FailureKind helperFailureKind(QProcess::ExitStatus status, int code) {
    // After a crash or a kill the exit code means nothing, so it is not looked at.
    if (status != QProcess::NormalExit)
        return FailureKind::Other;
    switch (code) {
    case 3:
        return FailureKind::NotAnImage;
    case 4:
        return FailureKind::NotInstalled;
    default:
        return FailureKind::Other;
    }
}

} // namespace

void OcrService::runTesseract(const QByteArray& bytes, LineEnds lineEnds, OcrCallback done) {
    // A process of its own: OpenMP reads its thread limit when it loads, and
    // a crash in the recogniser stays out of the tray app.
    auto* process = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process->setProcessEnvironment(environment);
    auto run = std::make_shared<HelperRun>();
    auto answer = [run, done](const TextOutcome& outcome) {
        if (run->answered)
            return;
        run->answered = true;
        done(outcome);
    };
    auto stop = [process, run](FailureKind kind, QString why) {
        // Keeps the first reason: if the output limit has stopped the helper, a later deadline
        // cannot relabel it. The kill leads to the finished handler, which reports the stored
        // failure.
        if (!run->failure)
            run->failure = Failure{kind, std::move(why)};
        process->kill();
    };
    // The same overall limit as the online road: the helper is killed there.
    auto* deadline = new QTimer(process);
    // The timer is a child of the process, so it disappears with it after a normal end.
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, process,
            [stop, seconds = m_config.requestTimeoutMs / 1000.0] {
                stop(FailureKind::TimedOut,
                     QStringLiteral("text recognition took longer than %1 s").arg(seconds));
            });
    deadline->start(m_config.requestTimeoutMs);
    const qint64 maxOut = m_config.maxAnswerBytes;
    connect(process, &QProcess::readyReadStandardOutput, process, [process, run, stop, maxOut] {
        run->out += process->readAllStandardOutput();
        // The text gathered so far is dropped, as the run can no longer succeed. The shift by 20
        // turns bytes into MiB: 2097152 is shown as 2.
        if (run->out.size() > maxOut) {
            run->out.clear();
            stop(FailureKind::TooMuchText,
                 QStringLiteral("text recognition gave more text than %1 MiB").arg(maxOut >> 20));
        }
    });
    connect(process, &QProcess::readyReadStandardError, process, [process, run] {
        // The pipe is always drained but just the first 4096 bytes are kept: with 4000 stored, 96
        // more are taken, and after that left(0) adds nothing.
        const QByteArray more = process->readAllStandardError();
        run->err += more.left(kMaxHelperErrorBytes - run->err.size());
    });
    connect(process, &QProcess::finished, this,
            [process, run, answer, lineEnds](int code, QProcess::ExitStatus status) {
                process->deleteLater();
                // Takes output that no ready signal has handed over yet, so the end of the text is
                // not lost.
                run->out += process->readAllStandardOutput();
                const QString err = QString::fromUtf8(run->err).trimmed();
                // Must come before the status test: a helper we killed ends as a crash, and its
                // real reason would be reported as Other.
                if (run->failure)
                    answer(TextOutcome::failed(*run->failure));
                else if (status == QProcess::NormalExit && code == 0)
                    answer(TextOutcome::success(
                        cleanRecognisedText(QString::fromUtf8(run->out), lineEnds)));
                else
                    answer(TextOutcome::failed(
                        helperFailureKind(status, code),
                        err.isEmpty() ? QStringLiteral("text recognition failed") : err));
            });
    connect(process, &QProcess::errorOccurred, this,
            [process, answer](QProcess::ProcessError error) {
                // QProcess does not emit finished when the program never started, so this case is
                // answered and cleaned up here. A crash does emit finished and is left to that
                // handler; answering here too would hide its details.
                if (error != QProcess::FailedToStart)
                    return;
                process->deleteLater();
                answer(TextOutcome::failed(
                    FailureKind::NotInstalled,
                    QStringLiteral("text recognition is not installed (sivra-ocr missing)")));
            });
    // Started after the connections are made, since a failed start may be signalled from inside
    // start().
    process->start(m_config.helper, {m_config.languages});
    process->write(bytes);
    // The image goes in through standard input. Closing takes effect after the buffered bytes are
    // written, and the helper then sees the end of its input.
    process->closeWriteChannel();
}

} // namespace sivra::services
