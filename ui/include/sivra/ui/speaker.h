#pragma once

#include <QString>

#include <memory>

namespace sivra::ui {

// Reads English text aloud. speak() first cancels whatever is playing or
// queued. Every failure (no speech engine, no voice) is silent.
class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void speak(const QString& text) = 0;
};

// Qt TextToSpeech (speech-dispatcher on Linux), en-US at 0.95 of the normal
// speed; the engine starts on first use.
std::unique_ptr<Speaker> createSpeaker();

} // namespace sivra::ui
