#include "voices.h"

#include "sentences.h"

extern "C" {
#include <flite/flite.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <array>

namespace sivra::speak {
namespace {

// The US English voices Debian ships with flite: rms and slt are the
// clearest to a recogniser (and to learners), kal16 and awb (Scottish) are
// there for variety.
constexpr std::array<const char*, 4> kFliteVoices{"rms", "slt", "kal16", "awb"};

// A tenth of a second of sound at a time, so a newer request cuts in soon.
constexpr std::size_t kChunkMs = 100;

} // namespace

bool isFliteVoice(const std::string& name) {
    return std::any_of(kFliteVoices.begin(), kFliteVoices.end(),
                       [&](const char* voice) { return name == voice; });
}

cst_voice* FliteVoices::load(const std::string& name) {
    if (const auto found = m_loaded.find(name); found != m_loaded.end())
        return found->second;
    static const bool initialised = (flite_init(), true);
    (void)initialised;
    cst_voice* voice = nullptr;
    const std::string library = "libflite_cmu_us_" + name + ".so.1";
    if (void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        using Register = cst_voice* (*)(const char*);
        const std::string symbol = "register_cmu_us_" + name;
        if (auto reg = reinterpret_cast<Register>(dlsym(handle, symbol.c_str())))
            voice = reg(nullptr);
    }
    m_loaded[name] = voice; // a missing voice is not looked for again
    return voice;
}

std::optional<FailureReason> FliteVoices::speak(const std::string& name, double rate,
                                                const std::string& text, const Started& started,
                                                const Cancelled& cancelled, AudioSink* sink) {
    cst_voice* voice = isFliteVoice(name) ? load(name) : nullptr;
    if (!voice)
        return FailureReason::NoVoice;
    // Slower speech is longer speech.
    feat_set_float(voice->features, "duration_stretch", float(1.0 / rate));
    std::unique_ptr<AudioSink> opened;
    bool anySound = false;
    for (const std::string& piece : speechPieces(text)) {
        if (cancelled())
            break;
        cst_wave* wave = flite_text_to_wave(piece.c_str(), voice);
        if (!wave)
            continue;
        if (!sink || sink->sampleRate() != wave->sample_rate) {
            opened = openAudioSink(wave->sample_rate);
            sink = opened.get();
        }
        if (!sink) {
            delete_wave(wave);
            return FailureReason::NoAudio;
        }
        for (int at = 0; at < wave->num_samples && !cancelled();) {
            const int count =
                std::min<int>(wave->num_samples - at, int(wave->sample_rate * kChunkMs / 1000));
            if (!sink->write(wave->samples + at, std::size_t(count))) {
                delete_wave(wave);
                return FailureReason::NoAudio;
            }
            if (!anySound)
                started();
            anySound = true;
            at += count;
        }
        delete_wave(wave);
    }
    if (sink) {
        if (cancelled())
            sink->discard();
        else
            sink->drain();
    }
    return std::nullopt;
}

} // namespace sivra::speak
