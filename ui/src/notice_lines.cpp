#include "sivra/ui/notice_lines.h"

#include "sivra/ui/event_log.h"
#include "sivra/ui/popup_widgets.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace sivra::ui {

NoticeLines::NoticeLines(QWidget& parent, QVBoxLayout& layout, Reach reach)
    : QObject(&parent), m_reach(std::move(reach)) {
    m_stateLine = styledLabel(QString(), "stateLine", &parent);
    m_stateLine->setTextFormat(Qt::RichText);
    m_stateLine->setAlignment(Qt::AlignCenter);
    m_stateLine->setWordWrap(true);
    m_stateLine->hide();
    connect(m_stateLine, &QLabel::linkActivated, this, [this] { m_reach.stateClicked(); });
    // The whole line is the way out, not only its few linked characters.
    m_stateLine->installEventFilter(this);
    layout.addWidget(m_stateLine);
    m_messageLine = new QLabel(&parent);
    m_messageLine->setObjectName(QStringLiteral("posterMsg"));
    m_messageLine->setAlignment(Qt::AlignCenter);
    // A long message (a file's error, a poster's path) wraps instead of
    // asking for a wider window, and can be selected and copied.
    m_messageLine->setWordWrap(true);
    m_messageLine->setTextFormat(Qt::PlainText);
    m_messageLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_messageLine->hide();
    layout.addWidget(m_messageLine);
}

void NoticeLines::say(const QString& text, int milliseconds) {
    m_message = text;
    if (eventLogEnabled())
        logEvent("message", text);
    m_reach.changed();
    const quint64 shown = ++m_generation;
    m_reach.schedule(milliseconds, [this, shown] {
        if (shown != m_generation)
            return;
        m_message.clear();
        m_reach.changed();
    });
}

void NoticeLines::render(const StateLine& state) {
    m_stateLine->setCursor(state.action == StateAction::None ? Qt::ArrowCursor
                                                             : Qt::PointingHandCursor);
    if (state.text != m_stateLine->text() && eventLogEnabled())
        logEvent("state", state.text);
    m_stateLine->setText(state.text);
    m_stateLine->setVisible(!state.text.isEmpty());
    m_messageLine->setText(shownText(m_message));
    m_messageLine->setVisible(!m_message.isEmpty());
}

bool NoticeLines::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stateLine && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_reach.stateClicked();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sivra::ui
