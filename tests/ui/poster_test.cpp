/*
 * Checks the poster card from lookup result to delivered PNG: where words and translation lines
 * land, how long text is wrapped or shortened, what colours reach the image, and how saving and
 * copying report their outcomes. Layout is measured in units, and the image has two pixels per
 * unit in both directions. Most layout tests pass a measure of fixed width per character, so
 * positions can be worked out by hand, while others use the real fonts and assert what does not
 * depend on exact glyph widths. The delivery tests run the same render call against a recording
 * fake and then against a real folder and the clipboard.
 */
#include "sivra/ui/poster.h"

#include "popup_fakes.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sivra::ui;
using sivra::engine::LookupResult;
using sivra::engine::WordToken;

namespace {

// Ten units per code point in every font: positions become plain numbers.
qreal tenPerCharacter(PosterFont, const QString& text) {
    // QString::size() counts UTF-16 units, so an emoji stored as a surrogate pair would measure 20
    // there; converting to UCS-4 first makes it 10.
    return 10 * qreal(text.toUcs4().size());
}

// An omitted translation stays nullopt, which is a different input from an empty string;
// TranslationLinesAddTheirHeight passes both and expects the same height.
LookupResult resultOf(std::vector<std::string> raws, std::optional<std::string> translation = {}) {
    LookupResult result;
    for (auto& raw : raws)
        result.words.push_back({raw, raw, "/" + raw + "/"});
    result.translation = std::move(translation);
    return result;
}

TEST(PosterLayout, WorkedSizes) {
    const auto plain = layoutPoster(resultOf({"hello", "world"}));
    // One row of words: 88 above it, 46 for the row and 48 below make 182 units, or 364 pixels.
    EXPECT_EQ(plain.height, 182);
    EXPECT_EQ(plain.pixelSize(), QSize(760, 364));
    EXPECT_TRUE(plain.translationLines.isEmpty());

    const auto translated = layoutPoster(resultOf({"hello", "world"}, "你好世界"));
    // One translation line adds 10 + 14 + 22 = 46 units, so 182 becomes 228 units and 456 pixels.
    // The separator lies 10 below the row's end at 134, hence 144.
    EXPECT_EQ(translated.pixelSize(), QSize(760, 456));
    EXPECT_EQ(translated.translationTop, 144) << "the separator";
    EXPECT_EQ(translated.translationTop + 26, 170) << "the first translation baseline";
    EXPECT_EQ(translated.height - 20, 208) << "the footer baseline";
}

TEST(PosterLayout, AtMost45WordsThenAnEllipsis) {
    struct Case {
        int words;
        bool truncated;
    };
    // 45 and 46 sit on either side of the limit: exactly 45 words must not be marked as truncated.
    for (const Case& c : {Case{45, false}, Case{46, true}, Case{100, true}}) {
        const auto layout = layoutPoster(
            resultOf(std::vector<std::string>(std::size_t(c.words), "ab")), tenPerCharacter);
        // The size is asserted, not just expected, because calling back() on an empty vector below
        // would be undefined.
        ASSERT_EQ(layout.words.size(), std::min<std::size_t>(45, std::size_t(c.words)));
        EXPECT_EQ(layout.truncated, c.truncated) << c.words;
        const PlacedWord& last = layout.words.back();
        // Cells of "/ab/" (40 units) with 12 between: six to a row of 332.
        EXPECT_EQ(last.top, 88 + 46 * 7) << c.words;
        // Six cells take 6 * 40 + 5 * 12 = 300 and a seventh would need 352. Word 45 is therefore
        // third in the eighth row, which leaves room for the ellipsis one gap after it on the same
        // row.
        EXPECT_EQ(layout.ellipsisX, last.left + last.width + 12);
        EXPECT_EQ(layout.lastRowTop, last.top);
    }
}

TEST(PosterLayout, CellsAsWideAsTheWiderTextAndWrapping) {
    LookupResult result;
    result.words = {
        {"a", "a", "/ə/"},                  // IPA wider: 30
        {"longer", "longer", "/l/"},        // raw wider: 60
        {"?", "", std::nullopt},            // no IPA: raw only
        {std::string(40, 'w'), "w", "/w/"}, // 400: wider than the content
        {"next", "next", "/n/"},
    };
    const auto layout = layoutPoster(result, tenPerCharacter);
    ASSERT_EQ(layout.words.size(), 5u);
    EXPECT_EQ(layout.words[0].width, 30);
    EXPECT_EQ(layout.words[1].width, 60);
    // The left margin is 24, then the first cell's 30 and a gap of 12 give 66. The third cell
    // starts at 66 + 60 + 12 = 138, still on the first row.
    EXPECT_EQ(layout.words[1].left, 24 + 30 + 12);
    EXPECT_EQ(layout.words[2].width, 10);
    EXPECT_EQ(layout.words[2].ipa, QString());
    // The wide cell starts a row of its own and runs past the margin.
    EXPECT_EQ(layout.words[3].left, 24);
    EXPECT_EQ(layout.words[3].top, 88 + 46);
    EXPECT_EQ(layout.words[4].left, 24);
    EXPECT_EQ(layout.words[4].top, 88 + 92);
}

TEST(PosterLayout, TranslationLinesAddTheirHeight) {
    const auto none = layoutPoster(resultOf({"hi"}), tenPerCharacter);
    const auto empty = layoutPoster(resultOf({"hi"}, ""), tenPerCharacter);
    EXPECT_EQ(none.height, empty.height);
    EXPECT_TRUE(empty.translationLines.isEmpty());
    for (int lines : {1, 2, 3}) {
        // 33 characters of 10 units fill one line of 332.
        const auto layout = layoutPoster(
            resultOf({"hi"}, std::string(std::size_t(33 * lines), 'x')), tenPerCharacter);
        ASSERT_EQ(layout.translationLines.size(), lines);
        // The 10 and 14 are added once however many lines there are, so one, two and three lines
        // add 46, 68 and 90.
        EXPECT_EQ(layout.height - none.height, 10 + 14 + 22 * lines);
    }
}

// A translation longer than the card holds ends in "…" on its last line: a
// valid answer of 200,000 short lines or a megabyte of Chinese makes a card
// of the usual size, and says it was shortened.
TEST(PosterLayout, ALongTranslationEndsInAnEllipsis) {
    std::string lines;
    for (int i = 0; i < 200000; ++i)
        lines += "a\n";
    std::string chinese;
    for (int i = 0; i < 300000; ++i)
        chinese += "长";
    const auto fits = layoutPoster(resultOf({"hi"}, std::string(33 * 3, 'x')), tenPerCharacter);
    EXPECT_FALSE(fits.translationTruncated);
    // Three ways to be too long: many line breaks, one unbroken run of Chinese, and 429 characters
    // that need 13 full lines, just three times 33 short of nothing else but the line limit.
    for (const std::string& translation : {lines, chinese, std::string(33 * 13, 'x')}) {
        const auto layout = layoutPoster(resultOf({"hi"}, translation), tenPerCharacter);
        EXPECT_TRUE(layout.translationTruncated);
        ASSERT_EQ(layout.translationLines.size(), POSTER_MAX_TRANSLATION_LINES);
        EXPECT_TRUE(layout.translationLines.last().endsWith(QStringLiteral("…")));
        // The ellipsis counts towards the width, so a full last line must give up text to make
        // room for it: 33 characters including the ellipsis measure 330.
        EXPECT_LE(tenPerCharacter(PosterFont::Translation, layout.translationLines.last()), 332);
        EXPECT_LT(layout.pixelSize().height(), 2 * 600);
    }
    bool shortened = false;
    // This goes through the real fonts and checks that the shortening seen in the layout is also
    // reported to the caller of posterPng.
    EXPECT_FALSE(posterPng(resultOf({"hi"}, chinese), &shortened).isEmpty());
    EXPECT_TRUE(shortened);
}

TEST(WrapTranslation, BreaksWhereUnicodeAllowsAndCutsNoWordThatFits) {
    auto measure = [](const QString& text) {
        return tenPerCharacter(PosterFont::Translation, text);
    };
    struct Case {
        QString text;
        qreal width;
        QStringList lines;
    };
    // Trailing spaces stay on the line they end and count towards its width: "ab " is exactly 30.
    // A newline does not force a break here. When even one character is too wide, as with 10 units
    // in a width of 5, it still gets a line of its own, so wrapping always advances. "students
    // learn " would need 150 of 140, so it breaks between the words, while a word wider than the
    // line is cut at 100.
    const Case cases[] = {
        {QStringLiteral("今天天气很好"), 40, {QStringLiteral("今天天气"), QStringLiteral("很好")}},
        {QStringLiteral("ab cd"), 30, {QStringLiteral("ab "), QStringLiteral("cd")}},
        {QStringLiteral("a\nb"), 100, {QStringLiteral("a\nb")}},
        {QStringLiteral("abc"), 5, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("😀😀"), 10, {QStringLiteral("😀"), QStringLiteral("😀")}},
        {QString(), 10, {}},
        {QStringLiteral("students learn pronunciation"),
         140,
         {QStringLiteral("students "), QStringLiteral("learn "), QStringLiteral("pronunciation")}},
        {QStringLiteral("学生 students 学习"),
         100,
         {QStringLiteral("学生 "), QStringLiteral("students 学"), QStringLiteral("习")}},
        {QStringLiteral("supercalifragilistic"),
         100,
         {QStringLiteral("supercalif"), QStringLiteral("ragilistic")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapTranslation(measure, c.text, c.width), c.lines) << c.text.toStdString();
}

TEST(WrapTranslation, ChineseWrapsAt332UnitsInThePosterFont) {
    const QString text(80, QChar(0x4e2d));
    // fontMeasure() takes a font and a text, but wrapTranslation wants a measure of text alone, so
    // the lambda fixes the font.
    const auto lines = wrapTranslation(
        [](const QString& t) { return fontMeasure()(PosterFont::Translation, t); }, text, 332);
    ASSERT_GT(lines.size(), 1);
    for (const QString& line : lines)
        EXPECT_LE(fontMeasure()(PosterFont::Translation, line), 332);
    // One more character would overflow the first line, which shows that lines are filled as far
    // as they go; the join below shows that no character is lost or repeated.
    EXPECT_GT(fontMeasure()(PosterFont::Translation, lines.first() + QChar(0x4e2d)), 332);
    EXPECT_EQ(lines.join(QString()), text);
}

// Colour of an image pixel at a point given in units.
QColor at(const QImage& image, qreal x, qreal y) {
    return image.pixelColor(int(x * 2), int(y * 2));
}

// Compares red, green and blue separately and ignores alpha; the tolerance leaves room for
// gradient steps and smoothed edges.
bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(PosterDrawing, ColoursAndAreas) {
    const QByteArray png = posterPng(resultOf({"hello", "world"}, "你好世界"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    EXPECT_EQ(image.size(), QSize(760, 456));
    // Unit (5, 210) is pixel (10, 420): left of the 24 unit text margin and below the words, so no
    // text is expected there.
    EXPECT_TRUE(near(at(image, 5, 300 / 2.0 + 60), QColor(0xff, 0xff, 0xff))) << "background";
    EXPECT_TRUE(near(image.pixelColor(0, 0), QColor(0xff, 0x9a, 0x5a))) << "gradient start";
    EXPECT_TRUE(near(image.pixelColor(759, 127), QColor(0xf2, 0x68, 0x2c))) << "gradient end";
    EXPECT_TRUE(near(image.pixelColor(2 * 200, 2 * 144), QColor(0xe5, 0xe5, 0xea), 20))
        << "separator";
    int inked = 0;
    // Scans the first word row, units 88 to 134, from the left margin to 200. Counting pixels that
    // are not pure white avoids depending on glyph shapes, which vary with the installed fonts.
    for (int y = 2 * 88; y < 2 * (88 + 46); ++y)
        for (int x = 2 * 24; x < 2 * 200; ++x)
            inked += image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(inked, 200) << "words and IPA drawn";
}

using FakeOutput = sivra::testing::FakePosterOutput;

TEST(RenderPoster, EachStepClearsOnlyItsOwnFlag) {
    struct Case {
        bool saveFails;
        bool copyFails;
    };
    for (const Case& c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        // A new fake for each case keeps the recorded name, reveal and copy count from carrying
        // over.
        FakeOutput output;
        output.saveFails = c.saveFails;
        output.copyFails = c.copyFails;
        const PosterOutcome outcome = renderPoster(resultOf({"hi"}), output, 1700000000123);
        EXPECT_EQ(outcome.saved, !c.saveFails);
        EXPECT_EQ(outcome.copied, !c.copyFails);
        EXPECT_EQ(output.saved, QStringLiteral("SIVRA-1700000000123.png"));
        // The hex escape ends before the P because P is not a hex digit, so this compares the
        // first four bytes of the PNG signature.
        EXPECT_TRUE(output.bytes.startsWith("\x89PNG"));
        EXPECT_EQ(output.revealed,
                  c.saveFails ? QString() : QStringLiteral("/downloads/SIVRA-1700000000123.png"))
            << "revealed only when saved";
        EXPECT_EQ(output.copies, 1) << "copying is tried whether or not saving worked";
    }
}

TEST(SystemPosterOutput, SavesIntoDownloadsAndCopiesThePng) {
    // Declared first and so destroyed last: the file opened below is closed before the temporary
    // directory is removed.
    QTemporaryDir home;
    const QString downloads = home.filePath(QStringLiteral("Downloads"));
    SystemPosterOutput output(downloads);
    const PosterOutcome outcome = renderPoster(resultOf({"hi"}), output, 42);
    EXPECT_TRUE(outcome.saved);
    EXPECT_TRUE(outcome.copied);
    QFile file(QDir(downloads).filePath(QStringLiteral("SIVRA-42.png")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the folder is created when missing";
    const QByteArray png = file.readAll();
    // QGuiApplication::clipboard() needs an application object to exist before the tests run.
    // Comparing with the file's bytes shows that both destinations received the same PNG.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), png);
}

TEST(SystemPosterOutput, AnUnwritableDownloadsFolderStillCopies) {
    QTemporaryDir home;
    // A file where the folder should be: nothing can be written under it.
    const QString downloads = home.filePath(QStringLiteral("Downloads"));
    QFile blocker(downloads);
    // Opening for writing creates the empty file that occupies the folder's path.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SystemPosterOutput output(downloads);
    const PosterOutcome outcome = renderPoster(resultOf({"hi"}), output, 7);
    EXPECT_FALSE(outcome.saved);
    EXPECT_TRUE(outcome.copied);
}

} // namespace
