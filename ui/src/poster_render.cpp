/*
 * Paints a laid-out poster into an image, encodes it as PNG and hands it to an output that saves,
 * reveals and copies it. posterPng covers layout, drawing and encoding, while renderPoster runs
 * the whole chain and records how each step went. The positions of words and translation come from
 * the layout, and the painter is scaled once, so the drawing functions work in layout units.
 */
#include "sivra/ui/poster.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>

namespace sivra::ui {
namespace {

// Fixed colours: the poster is the same in light and dark appearance.
const QColor kBackground{0xff, 0xff, 0xff};
const QColor kGradientStart{0xff, 0x9a, 0x5a};
const QColor kGradientEnd{0xf2, 0x68, 0x2c};
const QColor kBrand{0xff, 0xff, 0xff};
// The alpha is 85 % of 255, rounded: 216.75 + 0.5 is cut to 217.
const QColor kSubtitle{255, 255, 255, int(0.85 * 255 + 0.5)};
const QColor kWord{0x1c, 0x1c, 0x1e};
const QColor kIpa{0xf2, 0x68, 0x2c};
const QColor kQuiet{0x8e, 0x8e, 0x93};
const QColor kFooter{0xc7, 0xc7, 0xcc};
const QColor kSeparator{0xe5, 0xe5, 0xea};

// The point is the left end of the text's baseline, not its top corner.
void drawText(QPainter& painter, PosterFont font, const QColor& colour, QPointF baseline,
              const QString& text) {
    painter.setFont(posterFont(font));
    painter.setPen(colour);
    painter.drawText(baseline, text);
}

void drawHeader(QPainter& painter, const PosterMeasure& measure) {
    // The 64 here and below repeats the header height from which the layout starts the words; they
    // must change together.
    QLinearGradient gradient(0, 0, POSTER_WIDTH, 64);
    gradient.setColorAt(0, kGradientStart);
    gradient.setColorAt(1, kGradientEnd);
    painter.fillRect(QRectF(0, 0, POSTER_WIDTH, 64), gradient);
    drawText(painter, PosterFont::Brand, kBrand, {POSTER_MARGIN, 40}, QStringLiteral("SIVRA"));
    // Measured in the subtitle's font, as it is set at that moment.
    const qreal subtitleX =
        POSTER_MARGIN + measure(PosterFont::Subtitle, QStringLiteral("SIVRA ")) + 40;
    drawText(painter, PosterFont::Subtitle, kSubtitle, {subtitleX, 40},
             QStringLiteral("· PHONETICS"));
}

void drawWords(QPainter& painter, const PosterLayout& layout) {
    for (const PlacedWord& word : layout.words) {
        // Without a transcription its line stays blank and the word keeps its baseline, so the
        // words of a row line up.
        if (!word.ipa.isEmpty()) {
            const qreal left = word.left + (word.width - word.ipaWidth) / 2;
            drawText(painter, PosterFont::Ipa, kIpa, {left, word.top + 12}, word.ipa);
        }
        // The narrower of the two is centred in the cell: a word 40 wide under a transcription 52
        // wide moves 6 to the right.
        const qreal left = word.left + (word.width - word.rawWidth) / 2;
        drawText(painter, PosterFont::Word, kWord, {left, word.top + 34}, word.raw);
    }
    if (layout.truncated)
        drawText(painter, PosterFont::Ellipsis, kQuiet, {layout.ellipsisX, layout.lastRowTop + 34},
                 QStringLiteral("…"));
}

void drawTranslation(QPainter& painter, const PosterLayout& layout) {
    if (layout.translationLines.isEmpty())
        return;
    const qreal top = layout.translationTop;
    painter.setPen(QPen(kSeparator, 1));
    painter.drawLine(QPointF(POSTER_MARGIN, top),
                     QPointF(POSTER_MARGIN + POSTER_CONTENT_WIDTH, top));
    // The spacing of 22 must match the line height the layout reserves. The first baseline is 26
    // below the separator, so the third is at top + 70.
    for (qsizetype i = 0; i < layout.translationLines.size(); ++i)
        drawText(painter, PosterFont::Translation, kQuiet,
                 {POSTER_MARGIN, top + 26 + 22 * qreal(i)}, layout.translationLines.at(i));
}

} // namespace

QImage drawPoster(const PosterLayout& layout) {
    QImage image(layout.pixelSize(), QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels. The fill also leaves clear the strip that rounding up a
    // fractional height adds at the bottom.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // From here on the layout's numbers can be used as they are.
    painter.scale(POSTER_PIXEL_RATIO, POSTER_PIXEL_RATIO);
    const PosterMeasure measure = fontMeasure();
    painter.fillRect(QRectF(0, 0, POSTER_WIDTH, layout.height), kBackground);
    drawHeader(painter, measure);
    drawWords(painter, layout);
    drawTranslation(painter, layout);
    drawText(painter, PosterFont::Footer, kFooter, {POSTER_MARGIN, layout.height - 20},
             QStringLiteral("用 SIVRA 划词注音 · sivra"));
    return image;
}

// An empty array means that encoding failed. The flag may be null; it is set before drawing, so it
// is valid even then.
QByteArray posterPng(const engine::LookupResult& result, bool* shortened) {
    const PosterLayout layout = layoutPoster(result);
    if (shortened)
        *shortened = layout.truncated || layout.translationTruncated;
    const QImage image = drawPoster(layout);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

QString posterFileName(qint64 millisecondsSinceEpoch) {
    return QStringLiteral("SIVRA-%1.png").arg(millisecondsSinceEpoch);
}

PosterOutcome renderPoster(const engine::LookupResult& result, PosterOutput& output,
                           qint64 millisecondsSinceEpoch) {
    PosterOutcome outcome;
    const QByteArray png = posterPng(result, &outcome.shortened);
    // Without an image the output is not touched, and only the shortened flag has been filled in.
    if (png.isEmpty())
        return outcome;
    const QString path = output.save(posterFileName(millisecondsSinceEpoch), png);
    if (!path.isEmpty()) {
        outcome.saved = true;
        outcome.path = path;
        outcome.revealed = output.reveal(path);
    }
    // Copying does not depend on saving: when the file could not be written, the image is still
    // offered to the clipboard.
    outcome.copied = output.copyImage(png);
    return outcome;
}

} // namespace sivra::ui
