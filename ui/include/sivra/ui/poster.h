#pragma once

#include "sivra/engine/lookup.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace sivra::ui {

// The poster: a PNG 380 units wide at two pixels per unit, with an orange
// header band, the words with their IPA, the translation and a footer. Its
// colours are fixed: it looks the same in light and dark appearance.
inline constexpr int POSTER_MAX_WORDS = 45;
// A translation longer than this many lines ends in "…": a poster is a card,
// and a huge answer would make an image of hundreds of thousands of pixels.
inline constexpr int POSTER_MAX_TRANSLATION_LINES = 12;
inline constexpr int POSTER_WIDTH = 380;
inline constexpr int POSTER_MARGIN = 24;
inline constexpr int POSTER_CONTENT_WIDTH = POSTER_WIDTH - 2 * POSTER_MARGIN;
inline constexpr int POSTER_PIXEL_RATIO = 2;

enum class PosterFont { Brand, Subtitle, Word, Ipa, Ellipsis, Translation, Footer };

QFont posterFont(PosterFont which);

// Width of a text in a poster font, in units.
using PosterMeasure = std::function<qreal(PosterFont, const QString&)>;
PosterMeasure fontMeasure();

// Greedy, at the places Unicode allows a line to break: between Chinese
// characters and after the spaces of Latin text, so no word is cut. Only a
// word wider than the whole line is broken inside (between code points).
// Nothing is trimmed; a character wider than the line stands alone.
QStringList wrapTranslation(const std::function<qreal(const QString&)>& measure,
                            const QString& text, qreal maxWidth);

struct PlacedWord {
    QString raw;
    QString ipa; // empty when the token has no phonetic
    qreal rawWidth = 0;
    qreal ipaWidth = 0;
    qreal width = 0; // of the cell: the wider of the two
    qreal left = 0;
    qreal top = 0;
};

// Every position of the poster, in units; computed without drawing.
struct PosterLayout {
    std::vector<PlacedWord> words;
    bool truncated = false;            // more than POSTER_MAX_WORDS words: an ellipsis follows
    bool translationTruncated = false; // its last line ends in "…"
    qreal ellipsisX = 0;               // when truncated
    qreal lastRowTop = 0;              // top of the last row of words
    qreal translationTop = 0;
    QStringList translationLines;
    qreal height = 0;

    QSize pixelSize() const;
};

PosterLayout layoutPoster(const engine::LookupResult& result,
                          const PosterMeasure& measure = fontMeasure());

// Draws the laid-out poster on an image of pixelSize().
QImage drawPoster(const PosterLayout& layout);

// The PNG bytes of a result's poster; empty when encoding failed.
// `shortened`, when given, hears whether the text was longer than the card.
QByteArray posterPng(const engine::LookupResult& result, bool* shortened = nullptr);

// "SIVRA-" + milliseconds since the epoch + ".png".
QString posterFileName(qint64 millisecondsSinceEpoch);

struct PosterOutcome {
    bool saved = false;
    bool copied = false;
    QString path;           // where it was saved
    bool revealed = false;  // a file manager showed it
    bool shortened = false; // the text was longer than a poster holds
};

// Where a finished poster goes: a file in Downloads, shown in the file
// manager, and the clipboard.
class PosterOutput {
public:
    virtual ~PosterOutput() = default;
    // The full path written, or empty on failure.
    virtual QString save(const QString& fileName, const QByteArray& png) = 0;
    // False when no file manager could show it.
    virtual bool reveal(const QString& path) = 0;
    virtual bool copyImage(const QByteArray& png) = 0;
};

// The user's Downloads folder (created when missing), the system file
// manager and the system clipboard.
class SystemPosterOutput final : public PosterOutput {
public:
    explicit SystemPosterOutput(QString downloads = {});
    QString save(const QString& fileName, const QByteArray& png) override;
    bool reveal(const QString& path) override;
    bool copyImage(const QByteArray& png) override;

private:
    QString m_downloads;
};

// Renders, saves and reveals, then copies; each step's failure clears only
// its own flag. Both flags stay false when the PNG cannot be made.
PosterOutcome renderPoster(const engine::LookupResult& result, PosterOutput& output,
                           qint64 millisecondsSinceEpoch);

} // namespace sivra::ui
