#pragma once

#include "sivra/ui/lookup_state.h"
#include "sivra/ui/message_times.h"

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace sivra::ui {

// The two lines between the view and the action bar: a lasting state,
// whose way out is the whole line, and a passing notice. Neither covers
// the other, nor anything of the view, which gives up the height while
// they show.
class NoticeLines : public QObject {
public:
    struct Reach {
        // Runs `task` after `milliseconds`.
        std::function<void(int milliseconds, std::function<void()> task)> schedule;
        std::function<void()> changed;      // draw the popup again
        std::function<void()> stateClicked; // the state line's way out
    };

    NoticeLines(QWidget& parent, QVBoxLayout& layout, Reach reach);

    // Shown for `milliseconds`; only its own timer takes it away, not an
    // earlier notice's.
    void say(const QString& text, int milliseconds = kMessageMs);
    // Shown until the next notice: a step whose outcome is said next.
    void hold(const QString& text) { m_message = text; }
    void clear() { m_message.clear(); }
    const QString& message() const { return m_message; }
    // Both lines as they are now: `state` (empty text: none) and the notice.
    void render(const StateLine& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Reach m_reach;
    QString m_message;
    quint64 m_generation = 0;
    QLabel* m_stateLine = nullptr;
    QLabel* m_messageLine = nullptr;
};

} // namespace sivra::ui
