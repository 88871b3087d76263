/*
 * Plays or stores speech samples behind the AudioSink interface, with one class for PulseAudio,
 * one for ALSA and one for a WAVE file. The open functions return a sink once its stream, device
 * or file is open, and null otherwise; from then on the sink owns the handle and its destructor
 * releases it. A caller writes pieces in order, then calls drain() to let them finish or discard()
 * to cut them off. The rate is fixed at opening, so sound at another rate needs another sink.
 */
#include "audio_sink.h"

#include <alsa/asoundlib.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <cstdio>

namespace sivra::speak {
namespace {

// Little enough queued that a new utterance cuts in at once even where
// discarding is slow, enough that the next piece is synthesised before the
// queue runs dry.
constexpr int kQueuedMs = 300;

class PulseSink final : public AudioSink {
public:
    PulseSink(pa_simple* stream, int rate) : m_stream(stream), m_rate(rate) {}
    ~PulseSink() override { pa_simple_free(m_stream); }

    int sampleRate() const override { return m_rate; }
    bool write(const std::int16_t* samples, std::size_t count) override {
        int error = 0;
        // PulseAudio counts bytes, not samples: 1600 samples are 3200 bytes. The call blocks while
        // the queue is full, which paces the caller.
        return pa_simple_write(m_stream, samples, count * sizeof *samples, &error) == 0;
    }
    void drain() override {
        int error = 0;
        pa_simple_drain(m_stream, &error);
    }
    void discard() override {
        int error = 0;
        pa_simple_flush(m_stream, &error);
    }

private:
    pa_simple* m_stream;
    int m_rate;
};

std::unique_ptr<AudioSink> openPulse(int rate) {
    const pa_sample_spec format{PA_SAMPLE_S16LE, std::uint32_t(rate), 1};
    pa_buffer_attr attributes;
    attributes.maxlength = std::uint32_t(-1);
    // The target queue length in bytes: at 16000 Hz, 300 ms is 4800 samples, so 9600 bytes. The
    // fields set to -1 are left to the server.
    attributes.tlength = std::uint32_t(pa_usec_to_bytes(kQueuedMs * 1000, &format));
    attributes.prebuf = std::uint32_t(-1);
    attributes.minreq = std::uint32_t(-1);
    attributes.fragsize = std::uint32_t(-1);
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "SIVRA", PA_STREAM_PLAYBACK, nullptr, "speech",
                                      &format, nullptr, &attributes, &error);
    if (!stream)
        return nullptr;
    return std::make_unique<PulseSink>(stream, rate);
}

class AlsaSink final : public AudioSink {
public:
    AlsaSink(snd_pcm_t* pcm, int rate) : m_pcm(pcm), m_rate(rate) {}
    ~AlsaSink() override { snd_pcm_close(m_pcm); }

    int sampleRate() const override { return m_rate; }
    bool write(const std::int16_t* samples, std::size_t count) override {
        while (count > 0) {
            // ALSA may take fewer frames than offered, so the loop goes on from where it stopped.
            // With one channel a frame is one sample.
            snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, samples, count);
            // Recovery from an underrun returns 0, so the loop offers the same samples again; an
            // error it cannot mend stays negative and ends the write.
            if (written < 0)
                written = snd_pcm_recover(m_pcm, int(written), 1);
            if (written < 0)
                return false;
            samples += written;
            count -= std::size_t(written);
        }
        return true;
    }
    void drain() override { snd_pcm_drain(m_pcm); }
    void discard() override {
        // Dropping stops the device, which must be prepared again before it takes another write.
        snd_pcm_drop(m_pcm);
        snd_pcm_prepare(m_pcm);
    }

private:
    snd_pcm_t* m_pcm;
    int m_rate;
};

std::unique_ptr<AudioSink> openAlsa(int rate) {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return nullptr;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                           unsigned(rate), 1, kQueuedMs * 1000) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaSink>(pcm, rate);
}

// Low byte first whatever the machine's byte order: 300 in two bytes is written as 2C 01.
void putLittleEndian(std::FILE* file, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        std::fputc(int((value >> (8 * i)) & 0xff), file);
}

class WaveFileSink final : public AudioSink {
public:
    WaveFileSink(std::FILE* file, int rate) : m_file(file), m_rate(rate) { writeHeader(); }
    ~WaveFileSink() override {
        writeHeader(); // now with the lengths
        std::fclose(m_file);
    }

    int sampleRate() const override { return m_rate; }
    bool write(const std::int16_t* samples, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i)
            putLittleEndian(m_file, std::uint16_t(samples[i]), 2);
        m_samples += count;
        return !std::ferror(m_file);
    }
    void drain() override { std::fflush(m_file); }
    void discard() override {}

private:
    // Runs at both ends of the sink's life: first with a length of 0 to reserve the 44 bytes, then
    // with the real one. For 16000 samples the data is 32000 bytes and the RIFF size 32036, the
    // file without its first 8 bytes.
    void writeHeader() {
        const auto dataBytes = std::uint32_t(m_samples * 2);
        std::fseek(m_file, 0, SEEK_SET);
        std::fputs("RIFF", m_file);
        putLittleEndian(m_file, 36 + dataBytes, 4);
        std::fputs("WAVEfmt ", m_file);
        putLittleEndian(m_file, 16, 4);
        putLittleEndian(m_file, 1, 2); // PCM
        putLittleEndian(m_file, 1, 2); // mono
        putLittleEndian(m_file, std::uint32_t(m_rate), 4);
        putLittleEndian(m_file, std::uint32_t(m_rate * 2), 4);
        putLittleEndian(m_file, 2, 2);
        putLittleEndian(m_file, 16, 2);
        std::fputs("data", m_file);
        putLittleEndian(m_file, dataBytes, 4);
        std::fseek(m_file, 0, SEEK_END);
    }

    std::FILE* m_file;
    int m_rate;
    std::size_t m_samples = 0;
};

} // namespace

std::unique_ptr<AudioSink> openAudioSink(int sampleRate) {
    if (auto pulse = openPulse(sampleRate))
        return pulse;
    return openAlsa(sampleRate);
}

std::unique_ptr<AudioSink> openWaveFile(const std::string& path, int sampleRate) {
    // A file already at the path is emptied.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return nullptr;
    return std::make_unique<WaveFileSink>(file, sampleRate);
}

} // namespace sivra::speak
