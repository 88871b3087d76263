// Tokens read as a reader says them: numbers, amounts, times, ordinals,
// digit groups, fractions, ranges and acronyms.

#include "sivra/engine/annotate.h"
#include "sivra/engine/spoken_forms.h"
#include "sivra/engine/transcription.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace sivra::engine;

// The words of a spoken form, letters in capitals: "U T F sixteen".
std::string said(std::string_view raw) {
    const auto words = spokenForm(raw);
    if (!words)
        return "(none)";
    std::string out;
    for (const SpokenWord& word : *words) {
        if (!out.empty())
            out += ' ';
        out += word.letter ? std::string(1, char(word.text[0] - 'a' + 'A')) : word.text;
    }
    return out;
}

TEST(SpokenForm, ReadsWhatAReaderSays) {
    struct Case {
        const char* raw;
        const char* words;
    };
    const Case cases[] = {
        // cardinals, separators, signs, decimals
        {"7", "seven"},
        {"42", "forty-two"},
        {"2,500", "two thousand five hundred"},
        {"1,000,000", "one million"},
        {"105", "one hundred five"},
        {"-5", "minus five"},
        {"3.14", "three point one four"},
        {"1,23", "(none)"},
        // years
        {"1984", "nineteen eighty-four"},
        {"1900", "nineteen hundred"},
        {"1905", "nineteen oh five"},
        {"2005", "two thousand five"},
        {"2024", "twenty twenty-four"},
        {"9999", "nine thousand nine hundred ninety-nine"},
        // ordinals
        {"1st", "first"},
        {"3rd", "third"},
        {"12th", "twelfth"},
        {"21st", "twenty-first"},
        {"40th", "fortieth"},
        {"2th", "(none)"},
        {"1,000th", "one thousandth"},
        {"1,000,000th", "one millionth"},
        {"1,001st", "one thousand first"},
        {"1,002th", "(none)"},
        // scientific notation
        {"1e308", "one times ten to the power of three hundred eight"},
        {"1.5e-10", "one point five times ten to the power of minus ten"},
        {"6.02E23", "six point zero two times ten to the power of twenty-three"},
        {"-2e+5", "minus two times ten to the power of five"},
        {"1e", "(none)"},
        // too long to name: digit by digit, never the letters around it
        {"1234567890123", "one two three four five six seven eight nine zero one two three"},
        {"$99999999999999999999.99",
         "nine nine nine nine nine nine nine nine nine nine nine nine nine nine nine nine nine "
         "nine nine nine dollars ninety-nine cents"},
        // percentages and money
        {"20%", "twenty percent"},
        {"(20%).", "twenty percent"},
        {"$19.99", "nineteen dollars ninety-nine cents"},
        {"$1", "one dollar"},
        {"$5.01", "five dollars one cent"},
        {"\u20ac5", "five euros"},
        {"\u00a32.50", "two pounds fifty pence"},
        {"\u00a5100", "one hundred yuan"},
        {"$2.5", "two point five dollars"},
        // times
        {"3:30", "three thirty"},
        {"3:30pm,", "three thirty P M"},
        {"10:05a.m.", "ten oh five A M"},
        {"10:00", "ten o'clock"},
        {"25:00", "(none)"},
        // digit groups, fractions, ranges
        {"555-0123", "five five five zero one two three"},
        {"1/2", "one half"},
        {"3/4", "three quarters"},
        {"2/3", "two thirds"},
        {"1990-2000", "nineteen ninety to two thousand"},
        {"3-5", "three to five"},
        {"5-3", "(none)"},
        // acronyms the lexicon lacks, spelled; its own keep their reading
        {"UTF-16", "U T F sixteen"},
        {"GPU", "G P U"},
        {"MP3", "M P three"},
        {"NASA", "(none)"},
        {"THE", "(none)"},
        {"Hello", "(none)"},
        {"I", "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(said(c.raw), c.words) << c.raw;
}

TEST(SpokenForm, OrdinalsAndCardinalsOfLargeNumbers) {
    EXPECT_EQ(cardinalWords(0), "zero");
    EXPECT_EQ(cardinalWords(999999999999ULL),
              "nine hundred ninety-nine billion nine hundred ninety-nine million nine hundred "
              "ninety-nine thousand nine hundred ninety-nine");
    EXPECT_EQ(ordinalWords(100), "one hundredth");
    EXPECT_EQ(ordinalWords(1000001), "one million first");
}

// In running text a number's token keeps its raw form and gets one IPA
// string built from the lexicon's words; the letter rules stay as they were.
TEST(SpokenForm, AnnotationUsesItOnTheModelRoadOnly) {
    const auto tokens = annotateText("In 1984, GPU");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].raw, "1984,");
    EXPECT_EQ(tokens[1].phonetic, "/ˈnaɪnˈtiːn ˈeɪtiːˈfɔːr/");
    EXPECT_EQ(tokens[2].phonetic, "/dʒiː piː juː/");

    const TranscriptionOptions before = transcriptionOptions();
    setTranscriptionOptions({UnknownWords::Rules, before.useLexicon});
    const auto rules = annotateText("In 1984, GPU");
    setTranscriptionOptions(before);
    EXPECT_FALSE(rules[1].phonetic) << "the letter rules read no digits";
    EXPECT_NE(rules[2].phonetic, "/dʒiː piː juː/");
}

} // namespace
