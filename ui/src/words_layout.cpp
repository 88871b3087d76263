#include "sivra/ui/words_layout.h"

#include "sivra/ui/memory_policy.h"
#include "sivra/ui/popup_widgets.h"

#include <algorithm>
#include <tuple>

namespace sivra::ui {
namespace {

// A long text's cells (three strings each) are freed off the UI thread.
constexpr std::size_t kFreedInBackground = 10000;

} // namespace

WordsLayout::WordsLayout(const QFont& ipaFont, const QFont& rawFont)
    : m_ipaFont(ipaFont), m_rawFont(rawFont) {}

const WordsLayout::Metrics& WordsLayout::metrics() const {
    if (!m_metrics) {
        const QFontMetrics ipa(m_ipaFont);
        const QFontMetrics raw(m_rawFont);
        // The IPA line is 1.3 times its type size high.
        const int ipaHeight =
            m_ipaFont.pixelSize() > 0 ? qRound(m_ipaFont.pixelSize() * 1.3) : ipa.height();
        m_metrics.emplace(Metrics{ipa, raw, ipaHeight, raw.height()});
    }
    return *m_metrics;
}

int WordsLayout::measure(QHash<QString, int>& cache, const QFontMetrics& metrics,
                         const QString& text) {
    auto it = cache.constFind(text);
    if (it != cache.constEnd())
        return *it;
    const int width = metrics.horizontalAdvance(text);
    cache.insert(text, width);
    return width;
}

void WordsLayout::setTokens(const std::vector<engine::WordToken>& tokens) {
    // Fresh containers, not cleared ones: after a huge result the next small
    // one must not keep its capacity (tens of megabytes) alive.
    // (`= {}` would pick the initializer-list assignment, which keeps the
    // old capacity.)
    if (m_cells.size() >= kFreedInBackground)
        freeInBackground(
            std::make_tuple(std::move(m_cells), std::move(m_rawWidths), std::move(m_ipaWidths)));
    m_cells = std::vector<Cell>();
    m_rowStarts = std::vector<int>();
    m_rawWidths = QHash<QString, int>();
    m_ipaWidths = QHash<QString, int>();
    m_cells.reserve(tokens.size());
    for (const auto& token : tokens) {
        Cell cell;
        cell.raw = shownText(QString::fromStdString(token.raw));
        cell.clean = QString::fromStdString(token.clean);
        // A click says what the line above shows: "six P M" for "6pm".
        cell.spoken = QString::fromStdString(token.said.value_or(token.clean));
        int width = measure(m_rawWidths, metrics().raw, cell.raw);
        if (token.phonetic) {
            cell.ipa = QString::fromStdString(*token.phonetic);
            width =
                std::max(width, measure(m_ipaWidths, metrics().ipa, cell.ipa)) + 2 * kCellPadding;
        }
        cell.width = width;
        cell.fullWidth = width;
        m_cells.push_back(std::move(cell));
    }
    m_rowStarts.clear();
}

void WordsLayout::wrap(int availableWidth) {
    m_rowStarts.clear();
    int x = 0;
    int row = -1;
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        Cell& cell = m_cells[i];
        // A token wider than the row (a URL, a long identifier) takes a row
        // of its own and is drawn elided, never clipped at the edge.
        cell.width = std::min(cell.fullWidth, std::max(1, availableWidth));
        if (row < 0 || (x > 0 && x + cell.width > availableWidth)) {
            m_rowStarts.push_back(int(i));
            ++row;
            x = 0;
        }
        cell.x = x;
        cell.row = row;
        x += cell.width + kColumnGap;
    }
}

int WordsLayout::height() const {
    return m_rowStarts.empty() ? 0 : rowTop(rowCount() - 1) + rowHeight();
}

int WordsLayout::rowEnd(int row) const {
    return row + 1 < rowCount() ? m_rowStarts[std::size_t(row + 1)] : int(m_cells.size());
}

int WordsLayout::cellAt(int x, int y) const {
    if (y < 0 || m_rowStarts.empty())
        return -1;
    const int row = y / (rowHeight() + kRowGap);
    if (row >= rowCount() || y - rowTop(row) >= rowHeight())
        return -1;
    const auto begin = m_cells.begin() + rowBegin(row);
    const auto end = m_cells.begin() + rowEnd(row);
    auto it = std::upper_bound(begin, end, x, [](int px, const Cell& c) { return px < c.x; });
    if (it == begin)
        return -1;
    --it;
    return x < it->x + it->width ? int(it - m_cells.begin()) : -1;
}

} // namespace sivra::ui
