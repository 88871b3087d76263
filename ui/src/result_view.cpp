#include "sivra/ui/result_view.h"

#include "sivra/ui/failure_text.h"
#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/style.h"

#include "sivra/engine/spoken_forms.h"
#include "sivra/engine/unicode.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QToolTip>

namespace sivra::ui {
namespace {

constexpr int kFromGap = 10;           // below the "译自：" line
constexpr int kTranslationMargin = 16; // above the translation's border
constexpr int kTranslationPadding = 14;

// What a line of text draws of a long text: its beginning, and "…" after.
// A valid answer may hold megabytes or millions of lines, which the popup
// would lay out (and lay out again on every resize, hide and show); copying
// gives the whole.
constexpr std::size_t kMaxDrawnBytes = 32 * 1024;
constexpr int kMaxDrawnLines = 200;

QString drawnText(const std::string& text) {
    std::string_view kept = engine::truncateAtWhiteSpace(text, kMaxDrawnBytes);
    // The first kMaxDrawnLines lines, without the break after the last.
    std::size_t at = 0;
    // Each break found ends the line being counted. The 200th break cuts the text just before
    // itself, so 200 lines without a final break are kept whole.
    for (int line = 1; (at = kept.find('\n', at)) != std::string_view::npos; ++line, ++at) {
        if (line == kMaxDrawnLines) {
            kept = kept.substr(0, at);
            break;
        }
    }
    QString drawn = shownText(QString::fromUtf8(kept.data(), qsizetype(kept.size())));
    // The byte counts are compared, not the drawn text, so hidden characters that were merely
    // removed bring no ellipsis.
    if (kept.size() < text.size())
        drawn += QStringLiteral("…");
    return drawn;
}

} // namespace

ResultView::ResultView(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_layout(Style::current().ipaFont(), Style::current().rawFont()) {
    setObjectName(QStringLiteral("words"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Tab reaches the words; the arrows move among them, Enter opens one.
    setFocusPolicy(Qt::StrongFocus);
}

void ResultView::setResult(const engine::LookupResult& result, bool translationPending) {
    if (result.englishFailure)
        m_from = drawnText(result.sourceText);
    else if (result.translatedFrom && !result.translatedFrom->empty())
        m_from = QStringLiteral("译自：") + drawnText(*result.translatedFrom);
    else
        m_from.clear();
    showTranslation(result, translationPending);
    m_layout.setTokens(result.words);
    m_hovered = -1;
    m_focused = -1;
    verticalScrollBar()->setValue(0);
    relayout();
}

void ResultView::setAllWords(const std::vector<engine::WordToken>& words) {
    m_layout.setTokens(words);
    m_hovered = -1;
    m_focused = -1;
    relayout();
}

void ResultView::showTranslation(const engine::LookupResult& result, bool pending) {
    const QString failure = translationFailureLine(result);
    const bool none = !result.translation || result.translation->empty();
    // No service set up yet is how a first run starts, not a fault: it is
    // said quietly, and the set-up link beside it is the way on.
    const bool notSetUp = result.translationFailure && result.translationFailure->kind ==
                                                           engine::TranslationFailureKind::NotSetUp;
    m_translationError = !pending && !notSetUp && (!failure.isEmpty() || none);
    if (pending)
        m_translation = QStringLiteral("翻译中…");
    else if (!failure.isEmpty())
        m_translation = failure;
    else if (none) // an empty answer says as little as none
        m_translation = translationCause({engine::TranslationFailureKind::NoTranslation});
    else
        m_translation = drawnText(*result.translation);
}

void ResultView::setTranslation(const engine::LookupResult& result) {
    showTranslation(result, false);
    relayout();
    viewport()->update();
}

int ResultView::textHeight(const QFont& font, const QString& text) const {
    // Before the view has a real size the difference can be negative, so the width is held at 1 or
    // more.
    const int width = std::max(1, viewport()->width() - 2 * kPadding);
    // The height of 1 << 24 is there to leave only the width as a limit for the wrapping.
    return QFontMetrics(font).boundingRect(0, 0, width, 1 << 24, Qt::TextWordWrap, text).height();
}

// Where the rule is drawn, counted from the top of the content; the translation's text starts
// kTranslationPadding below it.
int ResultView::translationTop() const {
    return wordsTop() + m_layout.height() + kTranslationMargin;
}

void ResultView::relayout() {
    const Style& style = Style::current();
    m_layout.wrap(std::max(1, viewport()->width() - 2 * kPadding));
    m_fromHeight = m_from.isEmpty() ? 0 : textHeight(style.fromFont(), m_from) + kFromGap;
    const QFont translationFont = m_translationError ? Style::font(13) : style.translationFont();
    m_translationHeight = kTranslationPadding + textHeight(translationFont, m_translation);
    const int total = contentHeight();
    if (m_fitsContent && height() != total)
        setFixedHeight(total);
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(m_layout.rowHeight() + WordsLayout::kRowGap);
    viewport()->update();
}

int ResultView::contentHeight() const {
    return translationTop() + m_translationHeight + kPadding;
}

void ResultView::setFitsContent(bool fits) {
    if (fits == m_fitsContent)
        return;
    m_fitsContent = fits;
    if (!fits) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    relayout();
}

void ResultView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// The result is in viewport coordinates, as update and the tooltip need it, so the scroll value is
// taken off.
QRect ResultView::cellRect(int cell) const {
    const auto& c = m_layout.cells()[std::size_t(cell)];
    return {kPadding + c.x, wordsTop() + m_layout.rowTop(c.row) - verticalScrollBar()->value(),
            c.width, m_layout.rowHeight()};
}

// The reverse of cellRect: the scroll value is added back before the layout is asked. The callers
// take a negative result as no cell.
int ResultView::cellAt(const QPoint& point) const {
    return m_layout.cellAt(point.x() - kPadding,
                           point.y() + verticalScrollBar()->value() - wordsTop());
}

void ResultView::paintWords(QPainter& painter, const QRect& visible) {
    const Style& style = Style::current();
    const int step = m_layout.rowHeight() + WordsLayout::kRowGap;
    const int firstRow = std::max(0, (visible.top() - wordsTop()) / step);
    const int lastRow = std::min(m_layout.rowCount() - 1, (visible.bottom() - wordsTop()) / step);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int top = wordsTop() + m_layout.rowTop(row);
        for (int i = m_layout.rowBegin(row); i < m_layout.rowEnd(row); ++i) {
            const auto& cell = m_layout.cells()[std::size_t(i)];
            const QRect box(kPadding + cell.x, top, cell.width, m_layout.rowHeight());
            if (i == m_hovered && !cell.ipa.isEmpty()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(style.accentSoft);
                painter.drawRoundedRect(box, 6, 6);
            }
            if (i == m_focused && hasFocus() && m_keyboardFocus) {
                painter.setPen(QPen(style.accent, 1.5));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
            }
            const bool elided = cell.width < cell.fullWidth;
            auto fitted = [&](const QFont& font, const QString& text) {
                return elided ? QFontMetrics(font).elidedText(text, Qt::ElideMiddle, box.width())
                              : text;
            };
            if (!cell.ipa.isEmpty()) {
                painter.setFont(style.ipaFont());
                painter.setPen(style.accentText);
                painter.drawText(QRect(box.left(), top, box.width(), m_layout.ipaHeight()),
                                 Qt::AlignHCenter | Qt::AlignBottom,
                                 fitted(style.ipaFont(), cell.ipa));
            }
            painter.setFont(style.rawFont());
            painter.setPen(style.ink);
            painter.drawText(QRect(box.left(), top + m_layout.ipaHeight(), box.width(),
                                   m_layout.rowHeight() - m_layout.ipaHeight()),
                             Qt::AlignHCenter | Qt::AlignBottom, fitted(style.rawFont(), cell.raw));
        }
    }
}

void ResultView::paintEvent(QPaintEvent* event) {
    const Style& style = Style::current();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int offset = verticalScrollBar()->value();
    // From here on everything is drawn at content positions, and the exposed rectangle is shifted
    // to match.
    painter.translate(0, -offset);
    const QRect visible = event->rect().translated(0, offset);
    const int width = viewport()->width() - 2 * kPadding;

    if (!m_from.isEmpty()) {
        painter.setFont(style.fromFont());
        painter.setPen(style.muted);
        painter.drawText(QRect(kPadding, kPadding, width, m_fromHeight), Qt::TextWordWrap, m_from);
    }
    paintWords(painter, visible);

    const int top = translationTop();
    painter.setPen(QPen(style.border, 1));
    painter.drawLine(kPadding, top, kPadding + width, top);
    painter.setFont(m_translationError ? Style::font(13) : style.translationFont());
    painter.setPen(m_translationError ? style.error : style.muted);
    painter.drawText(QRect(kPadding, top + kTranslationPadding, width, m_translationHeight),
                     Qt::TextWordWrap, m_translation);
}

void ResultView::setHovered(int cell) {
    if (cell == m_hovered)
        return;
    if (m_hovered >= 0)
        viewport()->update(cellRect(m_hovered));
    m_hovered = cell;
    const bool clickable = cell >= 0 && !m_layout.cells()[std::size_t(cell)].ipa.isEmpty();
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // An elided token shows itself whole on hover.
    const bool elided = cell >= 0 && m_layout.cells()[std::size_t(cell)].width <
                                         m_layout.cells()[std::size_t(cell)].fullWidth;
    viewport()->setToolTip(elided ? plainToolTip(m_layout.cells()[std::size_t(cell)].raw)
                                  : QString());
    if (m_hovered >= 0)
        viewport()->update(cellRect(m_hovered));
}

void ResultView::mouseMoveEvent(QMouseEvent* event) {
    setHovered(cellAt(event->position().toPoint()));
}

void ResultView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int cell = cellAt(event->position().toPoint());
    if (cell < 0)
        return;
    activate(cell);
}

bool ResultView::hasReading(int cell) const {
    return cell >= 0 && std::size_t(cell) < m_layout.cells().size() &&
           !m_layout.cells()[std::size_t(cell)].ipa.isEmpty();
}

void ResultView::activate(int cell) {
    if (!hasReading(cell))
        return;
    const auto& c = m_layout.cells()[std::size_t(cell)];
    if (m_open)
        m_open(pickedAt(cell));
    else if (!c.spoken.isEmpty() && m_speak)
        m_speak(c.spoken);
}

// Sentences end at a word that ends in a full stop, a question or an
// exclamation mark (closing quotes after it); a sentence longer than this
// many words either way is cut.
PickedWord ResultView::pickedAt(int cell) const {
    constexpr int kReach = 40;
    const auto& cells = m_layout.cells();
    auto endsSentence = [&](int k) {
        QString raw = cells[std::size_t(k)].raw;
        while (!raw.isEmpty() && QStringLiteral("\"')]”’").contains(raw.back()))
            raw.chop(1);
        return !raw.isEmpty() && QStringLiteral(".!?。！？").contains(raw.back());
    };
    int first = cell;
    while (first > 0 && cell - first < kReach && !endsSentence(first - 1))
        --first;
    int last = cell;
    while (last + 1 < int(cells.size()) && last - cell < kReach && !endsSentence(last))
        ++last;
    PickedWord picked;
    const auto& c = cells[std::size_t(cell)];
    picked.word = QString::fromStdString(std::string(engine::trimPunctuation(c.raw.toStdString())));
    picked.spoken = c.spoken.isEmpty() ? c.clean : c.spoken;
    if (first == last)
        return picked; // a word alone is no sentence
    for (int k = first; k <= last; ++k) {
        if (k > first)
            picked.sentence += u' ';
        if (k == cell) {
            const qsizetype inRaw = c.raw.indexOf(picked.word);
            picked.start = picked.sentence.size() + std::max<qsizetype>(0, inRaw);
            picked.length = picked.word.size();
        }
        picked.sentence += cells[std::size_t(k)].raw;
    }
    return picked;
}

void ResultView::moveFocus(int step) {
    const int count = int(m_layout.cells().size());
    int next = m_focused;
    do
        next += step;
    while (next >= 0 && next < count && !hasReading(next));
    if (next < 0 || next >= count)
        return;
    if (m_focused >= 0)
        viewport()->update(cellRect(m_focused));
    m_focused = next;
    // The focused word scrolls into view.
    const QRect box = cellRect(next);
    if (box.top() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + box.top() - kPadding);
    else if (box.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + box.bottom() -
                                      viewport()->height() + kPadding);
    viewport()->update(cellRect(next));
}

void ResultView::keyPressEvent(QKeyEvent* event) {
    // The ring shows where the keys act once they do.
    const bool wasShown = m_keyboardFocus;
    m_keyboardFocus = true;
    if (!wasShown && hasReading(m_focused))
        viewport()->update(cellRect(m_focused));
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveFocus(1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        moveFocus(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(m_focused);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void ResultView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Reached by Tab, the focused word is ringed; by a click or the window
    // coming up, not until a key is pressed.
    m_keyboardFocus =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (m_focused < 0)
        moveFocus(1);
    else
        viewport()->update(cellRect(m_focused));
}

void ResultView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    if (hasReading(m_focused))
        viewport()->update(cellRect(m_focused));
}

bool ResultView::viewportEvent(QEvent* event) {
    // No move event follows once the pointer is outside, so the highlight is removed here.
    if (event->type() == QEvent::Leave)
        setHovered(-1);
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int cell = cellAt(help->pos());
        if (cell >= 0 && !m_layout.cells()[std::size_t(cell)].ipa.isEmpty())
            QToolTip::showText(help->globalPos(), wordToolTip(), viewport(), cellRect(cell));
        else
            QToolTip::hideText();
        // The event ends here, so the base class does not handle the tooltip a second time.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ResultView::warmUp() {
    // Written out, not looked up: the engine's first use costs a tenth of a
    // millisecond, but its lexicon pages would be a megabyte of the idle
    // popup's memory before the user asks for anything.
    engine::LookupResult sample;
    sample.sourceText = sample.englishText = "Warm words, read quickly.";
    sample.words = {{"Warm", "warm", "/wɔːrm/"},
                    {"words,", "words", "/wɜːrdz/"},
                    {"read", "read", "/riːd/"},
                    {"quickly.", "quickly", "/ˈkwɪkli/"}};
    sample.translation = "暖";
    setResult(sample, false);
    QPixmap canvas(size());
    render(&canvas);
}

} // namespace sivra::ui
