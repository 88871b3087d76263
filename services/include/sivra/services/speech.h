#pragma once

#include "sivra/services/speech_protocol.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QProcess;
class QTimer;

namespace sivra::services {

// Why nothing could be heard.
enum class SpeechFailure {
    NoSpeechService, // speech-dispatcher did not answer or is not installed
    NoVoice,         // the chosen voice is not installed
    NoAudio,         // no sound server or device took the sound
    HelperMissing,   // sivra-speak is not installed
    NotAnswering,    // the helper did not answer in time; it was stopped
    HelperCrashed,   // the helper ended before it answered
};

struct SpeechVoice {
    QString name;  // as stored and as the helper knows it
    QString label; // as the settings view shows it
};

inline const QString kDefaultVoice = QStringLiteral("rms");
inline constexpr double kDefaultSpeechRate = 0.95;
inline constexpr double kMinSpeechRate = speech::kMinRate;
inline constexpr double kMaxSpeechRate = speech::kMaxRate;

// The voices a user may choose, the default first.
const QList<SpeechVoice>& speechVoices();
bool isSpeechVoice(const QString& name);

struct SpeechOptions {
    QString voice = kDefaultVoice;
    double rate = kDefaultSpeechRate; // of the normal speed
};

// Reads English text aloud, never making the caller wait: each speak()
// replaces whatever is playing, and the outcome arrives later on the
// caller's thread.
class Speaker {
public:
    // None when the sound started, else why there is none.
    using Outcome = std::function<void(std::optional<SpeechFailure>)>;

    virtual ~Speaker() = default;
    virtual void speak(const QString& text, const SpeechOptions& options) = 0;
    virtual void setOutcomeHandler(Outcome outcome) = 0;
    // Gets ready to speak soon, where getting ready takes time.
    virtual void prepare() {}
};

// Speaks through the helper program sivra-speak, started on the first
// request and kept for the next. A helper that does not answer a request
// within `answerMs` is killed, one that ends is let go; either way the next
// request starts a new one.
class SpeechHelper final : public Speaker {
public:
    struct Config {
        QString program{}; // beside the program, else the install's libexec folder
        int answerMs = 4000;
    };

    SpeechHelper();
    explicit SpeechHelper(Config config);
    ~SpeechHelper() override;
    SpeechHelper(const SpeechHelper&) = delete;
    SpeechHelper& operator=(const SpeechHelper&) = delete;

    void speak(const QString& text, const SpeechOptions& options) override;
    void setOutcomeHandler(Outcome outcome) override { m_outcome = std::move(outcome); }
    // Starts the helper, which then waits for the first request.
    void prepare() override { ensureRunning(); }

    // The helper's process id while one runs (0 otherwise), for tests.
    qint64 helperPid() const;

private:
    bool ensureRunning();
    void readReplies();
    void answer(std::optional<SpeechFailure> failure);
    void dropHelper(std::optional<SpeechFailure> failure);

    Config m_config;
    Outcome m_outcome;
    QProcess* m_process = nullptr;
    QTimer* m_deadline = nullptr;
    QByteArray m_replies;
    quint64 m_lastId = 0;
    bool m_awaiting = false; // the last request has no answer yet
};

// The WAV of `text` (16 kHz mono), for a flashcard: made by sivra-speak in
// a process of its own, killed after `limitMs`. The speech server's voice
// writes no file, so a flite voice speaks it: the one chosen, else the
// default. `done` hears none when no sound could be made; it runs on
// `context`'s thread, never after `context` is gone.
void renderSpeech(const QString& text, const SpeechOptions& options, QObject* context,
                  std::function<void(std::optional<QByteArray> wav)> done, int limitMs = 20000,
                  QString program = {});

} // namespace sivra::services
