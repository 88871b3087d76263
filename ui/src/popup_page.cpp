/*
 * Draws the popup's rounded card and, inside it, the text of the latest selection event received
 * from the host. The constructor subscribes to the event, the handler logs and stores the text and
 * asks for a repaint, and painting reads that stored text each time.
 */
#include "sivra/ui/popup_page.h"

#include "sivra/ui/event_log.h"

#include <QPainter>
#include <QPainterPath>

namespace sivra::ui {

PopupPage::PopupPage(Host& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("page"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A payload that is not a string, or is an empty one, is dropped, so the text already shown
    // stays.
    m_host.listen(kSelectionEvent, [this](const QJsonValue& payload) {
        if (payload.isString() && !payload.toString().isEmpty())
            onSelection(payload.toString());
    });
}

void PopupPage::onSelection(const QString& text) {
    logEvent(kSelectionEvent, text);
    m_text = text;
    update();
}

// The card: the window itself is transparent, the page draws a rounded panel
// with a thin border inside it.
void PopupPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Half a pixel in on each side, the 1-pixel pen centred on this path falls on whole pixels and
    // is not cut off at the widget's edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(card, palette().window());
    painter.setPen(QPen(palette().mid(), 1));
    painter.drawPath(card);
    painter.setPen(palette().windowText().color());
    QFont brand = font();
    brand.setBold(true);
    brand.setPointSizeF(brand.pointSizeF() * 1.2);
    painter.setFont(brand);
    painter.drawText(rect().adjusted(16, 12, -16, -12), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("SIVRA"));
    painter.setFont(font());
    painter.drawText(rect().adjusted(16, 48, -16, -12),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
}

} // namespace sivra::ui
