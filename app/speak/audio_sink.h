#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sivra::speak {

// Where synthesised samples (16-bit, mono) are played.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual int sampleRate() const = 0;
    // False when the sound server or device went away.
    virtual bool write(const std::int16_t* samples, std::size_t count) = 0;
    // Waits until everything written has been heard.
    virtual void drain() = 0;
    // Drops what is written but not yet heard, at once.
    virtual void discard() = 0;
};

// The desktop's sound server (PulseAudio or PipeWire's PulseAudio service),
// else ALSA's default device; null when neither opens.
std::unique_ptr<AudioSink> openAudioSink(int sampleRate);

// A RIFF WAVE file, for measuring voices.
std::unique_ptr<AudioSink> openWaveFile(const std::string& path, int sampleRate);

} // namespace sivra::speak
