#pragma once

#include "sivra/engine/transcription.h"

namespace sivra::engine {

// Sets the process-wide transcription options for one test and puts the
// previous ones back, so tables written for the letter rules and for the
// model can share a test binary.
class ScopedTranscriptionOptions {
public:
    explicit ScopedTranscriptionOptions(TranscriptionOptions options)
        : m_saved(transcriptionOptions()) {
        setTranscriptionOptions(options);
    }
    ~ScopedTranscriptionOptions() { setTranscriptionOptions(m_saved); }
    ScopedTranscriptionOptions(const ScopedTranscriptionOptions&) = delete;
    ScopedTranscriptionOptions& operator=(const ScopedTranscriptionOptions&) = delete;

private:
    TranscriptionOptions m_saved;
};

inline constexpr TranscriptionOptions kLetterRules{UnknownWords::Rules, true};

} // namespace sivra::engine
