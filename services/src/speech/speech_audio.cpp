/*
 * Renders text to WAV bytes by running a helper that writes into a temporary folder.
 * renderSpeech() creates one SpeechRender per call, which starts the process, feeds it the text
 * and waits for its signals. Each ending, good or bad, goes through finish(), which reads the
 * file, calls back with the bytes or nullopt and schedules deletion.
 */
#include "sivra/services/helper_program.h"
#include "sivra/services/speech.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace sivra::services {
namespace {

// A sound file larger than this is not a card's (a minute of 16 kHz speech
// is under 2 MB).
constexpr qint64 kMaxWaveBytes = 32 * 1024 * 1024;
// A file no larger than this has room for a header but no sound, and is refused.
constexpr qint64 kWaveHeaderBytes = 44;

// One run of sivra-speak --wav: it answers once, then deletes itself with
// its folder. It is a child of the caller's object, so it goes with it.
class SpeechRender : public QObject {
public:
    SpeechRender(QObject* context, std::function<void(std::optional<QByteArray>)> done)
        : QObject(context), m_done(std::move(done)) {
        connect(&m_process, &QProcess::finished, this,
                [this](int code, QProcess::ExitStatus status) {
                    finish(status == QProcess::NormalExit && code == 0);
                });
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finish(false);
        });
    }

    void start(const QString& program, const QString& text, const QString& voice, double rate,
               int limitMs) {
        if (!m_folder.isValid()) {
            // Put off to the event loop, so the callback does not run before renderSpeech() has
            // returned.
            QTimer::singleShot(0, this, [this] { finish(false); });
            return;
        }
        // The kill ends the process as a crash, so the finished handler reports failure.
        QTimer::singleShot(limitMs, this, [this] { m_process.kill(); });
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(program, {QStringLiteral("--wav"), path(), voice, QString::number(rate)});
        m_process.write(text.toUtf8());
        m_process.closeWriteChannel();
    }

private:
    QString path() const { return m_folder.path() + QStringLiteral("/speech.wav"); }

    void finish(bool ok) {
        // m_done is emptied on the first answer, so a second ending is ignored.
        if (!m_done)
            return;
        std::optional<QByteArray> wav;
        QFile file(path());
        // A missing file has size 0 and fails here too, even when the helper exited with 0.
        if (ok && file.size() > kWaveHeaderBytes && file.size() <= kMaxWaveBytes &&
            file.open(QIODevice::ReadOnly))
            wav = file.readAll();
        // m_done is cleared before the call, so a finish() reached from inside the callback
        // returns at once.
        std::exchange(m_done, nullptr)(std::move(wav));
        deleteLater();
    }

    std::function<void(std::optional<QByteArray>)> m_done;
    // Declared before m_process and so destroyed after it: the helper is gone before its folder is
    // removed.
    QTemporaryDir m_folder;
    QProcess m_process;
};

} // namespace

void renderSpeech(const QString& text, const SpeechOptions& options, QObject* context,
                  std::function<void(std::optional<QByteArray> wav)> done, int limitMs,
                  QString program) {
    // This option value is not passed on as a voice name; the default voice stands in for it.
    const QString voice =
        options.voice == QStringLiteral("speech-dispatcher") ? kDefaultVoice : options.voice;
    auto* render = new SpeechRender(context, std::move(done));
    render->start(program.isEmpty() ? helperProgram(QStringLiteral("sivra-speak")) : program, text,
                  voice, options.rate, limitMs);
}

} // namespace sivra::services
