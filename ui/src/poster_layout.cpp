/*
 * Computes where everything on the poster goes, without painting: word cells flow into rows, the
 * translation is wrapped beneath them, and the card's height follows from both. Text widths come
 * from a measuring function passed in; fontMeasure supplies one built on the same fonts that
 * posterFont gives the painter. All positions are in unscaled units, and only pixelSize multiplies
 * by the pixel ratio.
 */
#include "sivra/ui/poster.h"

#include "sivra/ui/style.h"

#include "sivra/engine/unicode.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace sivra::ui {
namespace {

constexpr qreal kHeaderHeight = 64;
constexpr qreal kWordGap = 12;
constexpr qreal kRowHeight = 46;
constexpr qreal kTranslationGap = 10;
constexpr qreal kTranslationLead = 14;
constexpr qreal kTranslationLine = 22;

QString fromStd(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QFont posterFont(PosterFont which) {
    struct Face {
        int pixelSize;
        QFont::Weight weight;
    };
    // Indexed by the enum's value, so the rows must stay in the order of PosterFont's members.
    static constexpr Face kFaces[] = {
        {16, QFont::ExtraBold}, // Brand
        {11, QFont::DemiBold},  // Subtitle
        {16, QFont::DemiBold},  // Word
        {12, QFont::Normal},    // Ipa
        {16, QFont::Normal},    // Ellipsis
        {14, QFont::Normal},    // Translation
        {11, QFont::Normal},    // Footer
    };
    const Face& face = kFaces[int(which)];
    return Style::font(face.pixelSize, face.weight);
}

PosterMeasure fontMeasure() {
    return [](PosterFont which, const QString& text) {
        return QFontMetricsF(posterFont(which)).horizontalAdvance(text);
    };
}

namespace {

// Appends `piece` to the lines one code point at a time (a surrogate pair
// stays together), starting a line where the next would not fit.
void appendByCharacter(const std::function<qreal(const QString&)>& measure, const QString& piece,
                       qreal maxWidth, QStringList& lines, QString& line) {
    for (qsizetype i = 0; i < piece.size();) {
        // A high surrogate at the very end has no partner and counts as one unit.
        const qsizetype length = piece.at(i).isHighSurrogate() && i + 1 < piece.size() ? 2 : 1;
        const QString character = piece.mid(i, length);
        i += length;
        // An empty line takes its first character even if that alone is too wide; without this
        // test an empty line would be emitted before it.
        if (!line.isEmpty() && measure(line + character) > maxWidth) {
            lines.append(line);
            line = character;
        } else {
            line += character;
        }
    }
}

} // namespace

// Greedy filling: the pieces between two possible line breaks are joined while they fit. A piece
// keeps its trailing space, which counts towards the width, so the lines put together give back
// the whole text. Empty text gives no lines.
QStringList wrapTranslation(const std::function<qreal(const QString&)>& measure,
                            const QString& text, qreal maxWidth) {
    QStringList lines;
    QString line;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = breaks.toNextBoundary();
        // The finder returns -1 when no boundary is left; taking the rest of the text keeps the
        // loop moving forward.
        if (end <= start)
            end = text.size();
        const QString piece = text.mid(start, end - start);
        start = end;
        if (measure(line + piece) <= maxWidth) {
            line += piece;
            continue;
        }
        if (!line.isEmpty()) {
            lines.append(line);
            line.clear();
        }
        // Only a word wider than the whole line is broken inside.
        appendByCharacter(measure, piece, maxWidth, lines, line);
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

QSize PosterLayout::pixelSize() const {
    // The height is rounded up before it is scaled: 300.2 becomes 301 units, so the bottom of the
    // card is not cut off.
    return {POSTER_WIDTH * POSTER_PIXEL_RATIO, POSTER_PIXEL_RATIO * int(std::ceil(height))};
}

PosterLayout layoutPoster(const engine::LookupResult& result, const PosterMeasure& measure) {
    PosterLayout layout;
    const std::size_t count = std::min<std::size_t>(result.words.size(), POSTER_MAX_WORDS);
    layout.truncated = result.words.size() > count;
    const qreal right = POSTER_MARGIN + POSTER_CONTENT_WIDTH;
    qreal x = POSTER_MARGIN;
    qreal y = kHeaderHeight + POSTER_MARGIN;
    for (std::size_t i = 0; i < count; ++i) {
        const engine::WordToken& token = result.words[i];
        PlacedWord word;
        word.raw = fromStd(token.raw);
        word.ipa = fromStd(token.phonetic.value_or(""));
        word.rawWidth = measure(PosterFont::Word, word.raw);
        if (token.phonetic)
            word.ipaWidth = measure(PosterFont::Ipa, word.ipa);
        // The wider of the word and its transcription sets the cell: with 40 and 52 the cell is 52
        // wide, and the next one starts 64 further on.
        word.width = std::max(word.rawWidth, word.ipaWidth);
        // A cell that does not fit starts a new row, unless it is already the first in its row:
        // moving it down would gain no room.
        if (x + word.width > right && x > POSTER_MARGIN) {
            x = POSTER_MARGIN;
            y += kRowHeight;
        }
        word.left = x;
        word.top = y;
        x += word.width + kWordGap;
        layout.words.push_back(std::move(word));
    }
    // x has already passed the gap after the last cell, so the ellipsis stands where the next word
    // would.
    layout.ellipsisX = x;
    layout.lastRowTop = y;
    layout.translationTop = y + kRowHeight;
    if (result.translation && !result.translation->empty()) {
        layout.translationTop += kTranslationGap;
        const auto translationWidth = [&measure](const QString& text) {
            return measure(PosterFont::Translation, text);
        };
        // Only what the card can hold is wrapped: the lines allowed, at a
        // generous count of characters each.
        constexpr std::size_t kMaxBytes = POSTER_MAX_TRANSLATION_LINES * 64 * 4;
        const std::string_view kept = engine::truncateAtWhiteSpace(*result.translation, kMaxBytes);
        layout.translationLines =
            wrapTranslation(translationWidth, fromStd(std::string(kept)), POSTER_CONTENT_WIDTH);
        // Two things shorten the text: too many lines, or bytes cut off before the wrapping.
        if (layout.translationLines.size() > POSTER_MAX_TRANSLATION_LINES ||
            kept.size() < result.translation->size()) {
            layout.translationTruncated = true;
            // The smaller of the two counts, because cut bytes may still leave few lines and a
            // larger size would add blank ones.
            layout.translationLines.resize(
                std::min<qsizetype>(layout.translationLines.size(), POSTER_MAX_TRANSLATION_LINES));
            QString& last = layout.translationLines.last();
            while (!last.isEmpty() &&
                   translationWidth(last + QStringLiteral("…")) > POSTER_CONTENT_WIDTH)
                last.chop(1);
            last += QStringLiteral("…");
        }
    }
    // Three lines, for example, take 14 + 3 * 22 = 80 units; without a translation the block takes
    // nothing.
    const qreal block = layout.translationLines.isEmpty()
                            ? 0
                            : kTranslationLead + kTranslationLine * layout.translationLines.size();
    layout.height = layout.translationTop + block + 2 * POSTER_MARGIN;
    return layout;
}

} // namespace sivra::ui
