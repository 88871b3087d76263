#include "sivra/services/speech.h"

#include "sivra/services/helper_program.h"
#include "sivra/services/speech_protocol.h"

#include <QProcess>
#include <QTimer>

#include <algorithm>

namespace sivra::services {
namespace {

// The helper answers in a few short lines; more than this without a line
// end is not the helper speaking.
constexpr qsizetype kMaxReplyBytes = 4096;

SpeechFailure failureOf(speech::FailureReason reason) {
    switch (reason) {
    case speech::FailureReason::NoService:
        return SpeechFailure::NoSpeechService;
    case speech::FailureReason::NoVoice:
        return SpeechFailure::NoVoice;
    case speech::FailureReason::NoAudio:
        return SpeechFailure::NoAudio;
    case speech::FailureReason::BadRequest:
        break;
    }
    return SpeechFailure::HelperCrashed; // a helper that does not understand us is no help
}

} // namespace

const QList<SpeechVoice>& speechVoices() {
    static const QList<SpeechVoice> voices{
        // Chinese names only: the voices' own short names mean nothing to the
        // learner reading the list.
        {QStringLiteral("rms"), QStringLiteral("美式男声（低沉）")},
        {QStringLiteral("slt"), QStringLiteral("美式女声")},
        {QStringLiteral("kal16"), QStringLiteral("美式男声（清亮）")},
        {QStringLiteral("awb"), QStringLiteral("苏格兰口音男声")},
        {QStringLiteral("speech-dispatcher"), QStringLiteral("系统语音服务")},
    };
    return voices;
}

bool isSpeechVoice(const QString& name) {
    const auto& voices = speechVoices();
    return std::any_of(voices.begin(), voices.end(),
                       [&](const SpeechVoice& voice) { return voice.name == name; });
}

SpeechHelper::SpeechHelper() : SpeechHelper(Config{}) {}

SpeechHelper::SpeechHelper(Config config) : m_config(std::move(config)) {
    if (m_config.program.isEmpty())
        m_config.program = helperProgram(QStringLiteral("sivra-speak"));
}

SpeechHelper::~SpeechHelper() {
    // Killed, not waited for: it may be stuck in a speech server.
    if (m_process) {
        m_process->disconnect();
        m_process->kill();
        m_process->waitForFinished(100);
        delete m_process;
    }
    delete m_deadline;
}

qint64 SpeechHelper::helperPid() const {
    return m_process ? m_process->processId() : 0;
}

bool SpeechHelper::ensureRunning() {
    if (m_process)
        return true;
    m_process = new QProcess;
    m_process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(m_process, &QProcess::readyReadStandardOutput, m_process,
                     [this] { readReplies(); });
    // Ended on its own (crashed, say): the next request starts another.
    QObject::connect(m_process, &QProcess::finished, m_process,
                     [this] { dropHelper(SpeechFailure::HelperCrashed); });
    QObject::connect(m_process, &QProcess::errorOccurred, m_process,
                     [this](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             dropHelper(SpeechFailure::HelperMissing);
                     });
    m_process->start(m_config.program, {});
    // Only a program that cannot be started fails here; start-up happens
    // while the request waits in the pipe.
    if (!m_process) // told it failed while starting
        return false;
    if (m_process->state() == QProcess::NotRunning) {
        delete m_process;
        m_process = nullptr;
        return false;
    }
    return true;
}

void SpeechHelper::speak(const QString& text, const SpeechOptions& options) {
    if (!ensureRunning()) {
        m_awaiting = true;
        answer(SpeechFailure::HelperMissing);
        return;
    }
    const speech::SpeakRequest request{++m_lastId, options.voice.toStdString(), options.rate,
                                       text.toStdString()};
    const std::string line = speech::speakLine(request);
    m_process->write(line.data(), qint64(line.size()));
    if (!m_deadline) {
        m_deadline = new QTimer;
        m_deadline->setSingleShot(true);
        QObject::connect(m_deadline, &QTimer::timeout, m_deadline,
                         [this] { dropHelper(SpeechFailure::NotAnswering); });
    }
    // The limit counts from the oldest request still unanswered: a user who
    // keeps asking must not keep a silent helper alive.
    if (!m_awaiting || !m_deadline->isActive())
        m_deadline->start(m_config.answerMs);
    m_awaiting = true;
}

void SpeechHelper::readReplies() {
    m_replies += m_process->readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_replies.indexOf('\n')) >= 0) {
        const QByteArray line = m_replies.left(end);
        m_replies.remove(0, end + 1);
        const auto reply = speech::parseReply(std::string_view(line.constData(), line.size()));
        if (!reply) {
            // Not our helper speaking (or a broken one): no use to wait.
            dropHelper(SpeechFailure::HelperCrashed);
            return;
        }
        if (reply->id != m_lastId) {
            // An answer to a request already replaced: the helper is alive,
            // and the newest request's time starts now.
            if (m_awaiting && m_deadline)
                m_deadline->start(m_config.answerMs);
            continue;
        }
        if (reply->kind == speech::Reply::Kind::Failed)
            answer(failureOf(reply->reason));
        else
            answer(std::nullopt);
    }
    if (m_replies.size() > kMaxReplyBytes)
        dropHelper(SpeechFailure::HelperCrashed);
}

void SpeechHelper::answer(std::optional<SpeechFailure> failure) {
    if (!m_awaiting)
        return;
    m_awaiting = false;
    if (m_deadline)
        m_deadline->stop();
    if (m_outcome)
        m_outcome(failure);
}

void SpeechHelper::dropHelper(std::optional<SpeechFailure> failure) {
    if (!m_process)
        return;
    QProcess* process = std::exchange(m_process, nullptr);
    process->disconnect();
    process->kill();
    // Reaped when it has ended; deleting it now would wait for that.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    if (process->state() == QProcess::NotRunning)
        process->deleteLater();
    m_replies.clear();
    answer(failure);
}

} // namespace sivra::services
