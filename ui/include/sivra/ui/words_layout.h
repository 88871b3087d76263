#pragma once

#include "sivra/engine/annotate.h"

#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace sivra::ui {

// Positions of the word cells of a result: cells flow left to right and wrap
// into rows of one height, each cell as wide as the wider of its IPA and raw
// text, the IPA centred above the raw text. Widths are measured once per
// distinct text, so long texts with repeated words lay out quickly, and
// re-wrapping to a new width is a single pass over the cells.
class WordsLayout {
public:
    static constexpr int kColumnGap = 10;
    static constexpr int kRowGap = 4;
    static constexpr int kCellPadding = 2; // left and right, clickable cells

    WordsLayout(const QFont& ipaFont, const QFont& rawFont);

    struct Cell {
        QString ipa; // empty when the token has no phonetic
        QString raw;
        QString clean;
        QString spoken;    // what a click has said: the words read for it, or clean
        int width = 0;     // as laid out: never wider than the row
        int fullWidth = 0; // what the texts need; wider cells draw them elided
        int x = 0;
        int row = 0;
    };

    void setTokens(const std::vector<engine::WordToken>& tokens);
    void wrap(int availableWidth);

    const std::vector<Cell>& cells() const { return m_cells; }
    int rowCount() const { return int(m_rowStarts.size()); }
    int rowHeight() const { return metrics().ipaHeight + metrics().rawHeight; }
    int ipaHeight() const { return metrics().ipaHeight; }
    int height() const; // of all rows, gaps included
    int rowTop(int row) const { return row * (rowHeight() + kRowGap); }

    // First cell of a row, and one past its last.
    int rowBegin(int row) const { return m_rowStarts[std::size_t(row)]; }
    int rowEnd(int row) const;

    // The cell at a point in layout coordinates, or -1.
    int cellAt(int x, int y) const;

private:
    int measure(QHash<QString, int>& cache, const QFontMetrics& metrics, const QString& text);

    // Opening the fonts takes milliseconds that the popup's first paint, which
    // shows no words, need not wait for: they are opened when first used.
    struct Metrics {
        QFontMetrics ipa;
        QFontMetrics raw;
        int ipaHeight;
        int rawHeight;
    };
    const Metrics& metrics() const;

    QFont m_ipaFont;
    QFont m_rawFont;
    mutable std::optional<Metrics> m_metrics;
    QHash<QString, int> m_ipaWidths;
    QHash<QString, int> m_rawWidths;
    std::vector<Cell> m_cells;
    std::vector<int> m_rowStarts;
};

} // namespace sivra::ui
