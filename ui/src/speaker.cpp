#include "sivra/ui/speaker.h"

#include <QLocale>
#include <QTextToSpeech>

#include <cmath>

namespace sivra::ui {
namespace {

// Speech should run at 0.95 of the normal speed. Qt's rate goes from -1 to
// 1 with 0 normal, and its engines (speech-dispatcher, AVSpeechSynthesizer)
// stretch that range to about half and double the normal speed on a
// geometric scale, so a speed factor f is the rate log2(f): 0.95 -> -0.074.
const double kRate = std::log2(0.95);

class QtSpeaker final : public Speaker {
public:
    void speak(const QString& text) override {
        if (!m_engine) {
            m_engine = std::make_unique<QTextToSpeech>();
            m_engine->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
            m_engine->setRate(kRate);
        }
        if (m_engine->state() == QTextToSpeech::Error)
            return;
        m_engine->stop();
        m_engine->say(text);
    }

private:
    std::unique_ptr<QTextToSpeech> m_engine;
};

} // namespace

std::unique_ptr<Speaker> createSpeaker() {
    return std::make_unique<QtSpeaker>();
}

} // namespace sivra::ui
