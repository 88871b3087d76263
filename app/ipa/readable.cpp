/*
 * Lays text out as pairs of rows, transcription above word, wrapped to a given number of terminal
 * columns. writeReadable renders the whole text once, then takes it line by line; writeLine turns
 * the pieces into cells and writeCells packs the cells into rows. A piece counter runs on across
 * the lines, so they must be handled in text order and none skipped.
 */
#include "readable.h"

#include "rendered_pieces.h"

#include "sivra/engine/annotate.h"
#include "sivra/engine/unicode.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

namespace sivra::ipa {
namespace {

// One column of the layout; `width` is the wider of its two texts in terminal columns, not bytes.
struct Cell {
    std::string top;
    std::string bottom;
    int width;
};

int charWidth(char32_t c) {
    auto category = u_charType(UChar32(c));
    if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK ||
        category == U_FORMAT_CHAR || category == U_CONTROL_CHAR)
        return 0;
    auto eastAsian = u_getIntPropertyValue(UChar32(c), UCHAR_EAST_ASIAN_WIDTH);
    return eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH ? 2 : 1;
}

// Pads by displayed width, since an IPA text often has more bytes than columns.
void appendPadded(std::string& row, const std::string& text, int width) {
    row += text;
    row.append(std::size_t(std::max(0, width - displayWidth(text))), ' ');
}

// Trailing blanks are cut. For a row of blanks alone the search gives npos, and npos + 1 wraps to
// 0, so the whole row is erased and an empty line remains.
void writeRow(std::string row, Output& out) {
    row.erase(row.find_last_not_of(' ') + 1);
    out.write(row);
    out.put('\n');
}

void writeCells(const std::vector<Cell>& cells, Output& out, int width) {
    std::size_t first = 0;
    while (first < cells.size()) {
        std::string top, bottom;
        int used = 0;
        // Takes cells while they fit, counting the two-blank gap: at width 80 with 70 used, a cell
        // of 8 still fits (70 + 2 + 8) and one of 9 starts the next row.
        std::size_t last = first;
        // A cell wider than the whole row still gets a row of its own.
        while (last < cells.size() && (last == first || used + 2 + cells[last].width <= width)) {
            if (last > first) {
                top += "  ";
                bottom += "  ";
                used += 2;
            }
            appendPadded(top, cells[last].top, cells[last].width);
            appendPadded(bottom, cells[last].bottom, cells[last].width);
            used += cells[last].width;
            ++last;
        }
        writeRow(std::move(top), out);
        writeRow(std::move(bottom), out);
        first = last;
    }
}

// `next` counts the text's pieces: a line's pieces are the next ones of the
// table, since no piece spans a line break.
void writeLine(std::string_view line, const RenderedPieces& pieces, std::size_t& next, Output& out,
               int width) {
    std::vector<Cell> cells;
    engine::TokenSplitter splitter(line);
    while (auto piece = splitter.next()) {
        // Advances `next` for each piece, even one without a transcription, to keep it in step
        // with the table.
        std::string top(pieces.renderingAt(next++));
        int cellWidth = std::max(displayWidth(top), displayWidth(*piece));
        cells.push_back({std::move(top), std::string(*piece), cellWidth});
    }
    if (cells.empty())
        out.put('\n');
    else
        writeCells(cells, out, width);
}

} // namespace

int displayWidth(std::string_view text) {
    int width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        auto byte = static_cast<unsigned char>(text[pos]);
        // Printable ASCII takes one column without a Unicode lookup. Other characters are decoded,
        // and decodeUtf8 has to move `pos`, as that branch has no step of its own.
        if (byte >= 0x20 && byte < 0x7F) {
            ++width;
            ++pos;
        } else {
            width += charWidth(engine::decodeUtf8(text, pos));
        }
    }
    return width;
}

void writeReadable(std::string_view text, Output& out, int width) {
    if (text.empty())
        return;
    // A final line break ends the last line rather than opening another: "a\n" gives one line,
    // "a\n\n" gives a line and a blank one.
    if (text.back() == '\n')
        text.remove_suffix(1);
    // A piece without a transcription gets an empty top, so its word stands under blanks.
    const RenderedPieces pieces(text, [](const engine::WordToken& token, std::string& top) {
        top += token.phonetic.value_or("");
    });
    std::size_t start = 0;
    std::size_t next = 0;
    while (true) {
        auto end = text.find('\n', start);
        writeLine(text.substr(start, end == std::string_view::npos ? end : end - start), pieces,
                  next, out, width);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

} // namespace sivra::ipa
