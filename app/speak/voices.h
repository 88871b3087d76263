#pragma once

#include "audio_sink.h"

#include "sivra/services/speech_protocol.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct cst_voice_struct;

namespace sivra::speak {

using services::speech::FailureReason;

// Whether the utterance being spoken has been replaced by a newer request.
using Cancelled = std::function<bool()>;
// Called once, when the first sound of an utterance is on its way.
using Started = std::function<void()>;

// The flite voices, each a library of its own loaded on first use, so a
// missing one is a failure of its own and the others cost no memory.
class FliteVoices {
public:
    // None when the text was heard (or cancelled), else why not. `sink`
    // is where the samples go; when null the desktop's sound is opened.
    std::optional<FailureReason> speak(const std::string& voice, double rate,
                                       const std::string& text, const Started& started,
                                       const Cancelled& cancelled, AudioSink* sink = nullptr);

private:
    cst_voice_struct* load(const std::string& name);

    std::map<std::string, cst_voice_struct*> m_loaded;
};

// speech-dispatcher, told the language and rate directly: listing its
// voices (thousands with espeak-ng) is never needed.
class SpeechDispatcher {
public:
    ~SpeechDispatcher();
    std::optional<FailureReason> speak(double rate, const std::string& text,
                                       const Started& started);
    void stop();

private:
    bool connect();
    void disconnect();

    struct Connection;
    Connection* m_connection = nullptr;
};

// The voice names a request may carry.
inline constexpr const char* kSpeechDispatcherVoice = "speech-dispatcher";
bool isFliteVoice(const std::string& name);

} // namespace sivra::speak
