#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/services/speech.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace sivra::ui {

// What the voice is given: the English with each number, symbol and
// abbreviation said as the line above it shows ("9am" nine A M). While only
// the first screen of a long text is annotated (`complete` false), the text
// as written.
QString spokenEnglish(const engine::LookupResult& result, bool complete = true);

// The popup's voice: text said after the words' next paint (so they are on
// screen first, whatever the speech helper does), and what a failure to be
// heard shows. Asked by the user (a button, a word, a favorite), a failure
// is said each time; for auto-speak, once a run. A helper stopped for not
// answering is said whoever asked, as nothing else tells why all is quiet.
class SpeechControl : public QObject {
public:
    struct Reach {
        services::Speaker& speaker;
        std::function<services::SpeechOptions()> options; // the settings' voice and rate
        // The lasting trouble, empty again once speech works.
        std::function<void(const QString& trouble)> showTrouble;
        std::function<void(const QString& text)> message;
    };

    SpeechControl(Reach reach, QWidget& paintedFirst, QObject* parent = nullptr);

    void speak(const QString& text, bool userAsked = true);
    void speakAfterPaint(const QString& text);
    // Replaced or hidden before it was seen: not read out later.
    void dropPending() { m_afterPaint.reset(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noteOutcome(std::optional<services::SpeechFailure> failure);

    Reach m_reach;
    QPointer<QWidget> m_paintedFirst;
    std::optional<QString> m_afterPaint;
    bool m_failureShown = false; // for auto-speak, once a run
    bool m_asked = false;        // the user asked for the utterance in flight
};

} // namespace sivra::ui
