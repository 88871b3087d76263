#include "sivra/ui/speech_control.h"

#include "sivra/engine/annotate.h"
#include "sivra/ui/failure_text.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace sivra::ui {

QString spokenEnglish(const engine::LookupResult& result, bool complete) {
    if (!complete || result.words.empty())
        return QString::fromStdString(result.englishText);
    return QString::fromStdString(engine::speechText(result.words));
}

SpeechControl::SpeechControl(Reach reach, QWidget& paintedFirst, QObject* parent)
    : QObject(parent), m_reach(std::move(reach)), m_paintedFirst(&paintedFirst) {
    paintedFirst.installEventFilter(this);
    m_reach.speaker.setOutcomeHandler(
        [self = QPointer<SpeechControl>(this)](std::optional<services::SpeechFailure> failure) {
            if (self)
                self->noteOutcome(failure);
        });
}

void SpeechControl::speak(const QString& text, bool userAsked) {
    m_afterPaint.reset(); // a click replaces what auto-speak would say
    m_asked = userAsked;
    m_reach.speaker.speak(text, m_reach.options());
}

void SpeechControl::speakAfterPaint(const QString& text) {
    m_afterPaint = text;
    if (m_paintedFirst)
        m_paintedFirst->update();
}

bool SpeechControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && m_afterPaint && watched == m_paintedFirst) {
        // Queued: this paint is still to be done.
        QTimer::singleShot(0, this, [this] {
            if (auto text = std::exchange(m_afterPaint, std::nullopt))
                speak(*text, false);
        });
    }
    return false;
}

void SpeechControl::noteOutcome(std::optional<services::SpeechFailure> failure) {
    const QString trouble = failure ? speechFailureText(*failure) : QString();
    m_reach.showTrouble(trouble);
    const bool asked = std::exchange(m_asked, false);
    if (failure == services::SpeechFailure::NotAnswering) {
        m_reach.message(speechFailureMessage(*failure));
        return;
    }
    if (failure && (asked || !m_failureShown)) {
        m_failureShown = true;
        m_reach.message(speechFailureMessage(*failure));
    }
}

} // namespace sivra::ui
