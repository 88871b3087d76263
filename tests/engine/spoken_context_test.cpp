// Tokens whose words depend on their class and their neighbours, read in
// running text; the voice is given the same words.

#include "scoped_options.h"
#include "sivra/engine/annotate.h"
#include "sivra/engine/pos_tagger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace sivra::engine;

// The words said for the first token of `text` whose raw form is `raw`.
std::string saidFor(const std::string& text, const std::string& raw) {
    for (const WordToken& token : annotateText(text))
        if (token.raw == raw)
            return token.said.value_or("(as written)");
    return "(no such token)";
}

struct Case {
    const char* text;
    const char* raw;
    const char* said;
};

class SpokenInContext : public testing::TestWithParam<Case> {};

TEST_P(SpokenInContext, ReadsAsASpeakerDoes) {
    const Case& c = GetParam();
    EXPECT_EQ(saidFor(c.text, c.raw), c.said) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Classes, SpokenInContext,
    testing::Values(
        // times glued or dotted
        Case{"Open at 6pm daily.", "6pm", "six P M"},
        Case{"It leaves at 8.15am.", "8.15am.", "eight fifteen A M"},
        Case{"Lunch at 12:45PM.", "12:45PM.", "twelve forty-five P M"},
        Case{"Come at 7 pm tonight.", "pm", "P M"}, Case{"I am 20 am I not?", "am", "(as written)"},
        // units, glued and spaced, one and many
        Case{"It weighs 1kg only.", "1kg", "one kilogram"},
        Case{"Use the 2.4GHz band.", "2.4GHz", "two point four gigahertz"},
        Case{"It was -5°C outside.", "-5°C", "minus five degrees Celsius"},
        Case{"The heater used 5 kWh.", "kWh.", "kilowatt hours"},
        Case{"Stand 5 m away.", "m", "(as written)"},
        // decades and centuries
        Case{"Songs of the 1960s.", "1960s.", "nineteen sixties"},
        Case{"Films from the '80s.", "'80s.", "eighties"},
        Case{"Built in the 1700s.", "1700s.", "seventeen hundreds"},
        Case{"Phones of the 2000s.", "2000s.", "two thousands"},
        // codes digit by digit where a speaker says them so
        Case{"Call 999 now.", "999", "nine nine nine"},
        Case{"Rescue 120 people.", "120", "one hundred twenty"},
        Case{"Dial (415) first.", "(415)", "four one five"},
        Case{"Flight MU583 left.", "MU583", "M U five eight three"},
        Case{"Stay in room 12 tonight.", "12", "twelve"},
        // dates, fractions and their look-alikes
        Case{"Due on 12/25 this year.", "12/25", "December twenty-fifth"},
        Case{"About 3/4 of us.", "3/4", "three quarters"},
        Case{"It's 50/50 now.", "50/50", "fifty fifty"},
        Case{"Starts 1/1/2025.", "1/1/2025.", "January first twenty twenty-five"},
        Case{"Saved 2024-03-15.", "2024-03-15.", "March fifteenth twenty twenty-four"},
        Case{"Add 2½ cups.", "2½", "two and a half"},
        // scores and ranges
        Case{"They won 2-1 today.", "2-1", "two one"}, Case{"They lost 3-0.", "3-0.", "three nil"},
        Case{"The vote was 40-38.", "40-38.", "forty to thirty-eight"},
        Case{"Ages 10-12 only.", "10-12", "ten to twelve"},
        // versions and model names
        Case{"Install Python 3.11 first.", "3.11", "three point eleven"},
        Case{"Costs 3.11 dollars.", "3.11", "three point one one"},
        Case{"We shipped v2.0 today.", "v2.0", "version two point zero"},
        Case{"It runs iOS 17.", "iOS", "I O S"}, Case{"A 4K screen.", "4K", "four K"},
        Case{"The H1N1 virus.", "H1N1", "H one N one"},
        // abbreviations by position
        Case{"Dr. Lee is in.", "Dr.", "doctor"},
        Case{"They live on Elm Dr. near us.", "Dr.", "drive"},
        Case{"The church of St. Paul.", "St.", "saint"},
        Case{"Turn on Main St. after it.", "St.", "street"},
        Case{"It takes approx. an hour.", "approx.", "approximately"},
        // roman numerals after names and numbered things
        Case{"Louis XIV built it.", "XIV", "the fourteenth"},
        Case{"Read Part III now.", "III", "three"}, Case{"After World War II ended.", "II", "two"},
        Case{"Malcolm X spoke.", "X", "(as written)"},
        Case{"Washington DC is big.", "DC", "(as written)"},
        // symbols and scaled money
        Case{"Salt & pepper.", "&", "and"}, Case{"Ranked #2 overall.", "#2", "number two"},
        Case{"Ages 21+ only.", "21+", "twenty-one plus"},
        Case{"She writes C# daily.", "C#", "C sharp"},
        Case{"It raised $3.2B in all.", "$3.2B", "three point two billion dollars"},
        Case{"It costs €5m.", "€5m.", "five million euros"},
        Case{"A room in Tokyo is ¥5000.", "¥5000.", "five thousand yen"},
        Case{"A ticket in Beijing is ¥100.", "¥100.", "one hundred yuan"},
        Case{"It paid $5 million.", "$5", "five"},
        Case{"It paid $5 million.", "million.", "million dollars"}));

TEST(SpokenInContext, TheIpaIsTheIpaOfTheSaidWords) {
    for (const char* text : {"Louis XIV paid $80K.", "Call 999 on 12/25."}) {
        for (const WordToken& token : annotateText(text)) {
            if (!token.said)
                continue;
            std::string expected;
            for (const WordToken& word : annotateText(*token.said))
                expected += (expected.empty() ? "" : " ") +
                            word.phonetic->substr(1, word.phonetic->size() - 2);
            EXPECT_EQ(token.phonetic, "/" + expected + "/") << token.raw;
        }
    }
}

// A piece said to read the same wherever it stands (or everywhere but
// after a code word) must do so among every neighbour that changes
// numbers: a reader of many places skips its neighbourhood on that word.
TEST(ContextReach, NoNeighbourChangesWhatIsSaidToReadAlone) {
    const std::vector<std::string> pieces = {
        "1",          "42",          "1999", "123456", "1234567",  "999",   "911",   "Vim9:",
        "Win32",      "10kg",        "5lbs", "$5",     "€3",       "¥500",  "12/25", "1/1/2025",
        "2-1",        "40–38",       "3.11", "v2.0",   "7.4.1249", "(415)", "4K",    "5G",
        "MP4",        "1960s",       "'80s", "6pm",    "8.15am",   "21+",   "#2",    "2½",
        "2024-03-15", "src/vim9.c,", "9.0.", "-1",     "50/50",    "1.",    "(2)",   "3,000"};
    const std::vector<std::string> neighbours = {
        "",    "call", "room",   "flight", "on",    "Python", "won",   "million", "thousand",
        "kWh", "pm",   "people", "the",    "Tokyo", "Part",   "dial,", "no.",     "emergency"};
    for (const std::string& piece : pieces) {
        const WordToken alone = annotatePiece(piece);
        const ContextReach reach = contextReach(alone);
        if (reach == ContextReach::Anywhere)
            continue;
        for (const std::string& previous : neighbours)
            for (const std::string& next : neighbours) {
                if (neighboursMayChange(reach, previous))
                    continue;
                // A code word two before, where only the one before counts.
                std::vector<std::string_view> window;
                if (!previous.empty())
                    window = {"Call", previous};
                const std::size_t at = window.size();
                window.push_back(piece);
                if (!next.empty())
                    window.push_back(next);
                EXPECT_FALSE(readOtherwiseInContext(window, at, alone))
                    << piece << " after \"" << previous << "\" before \"" << next << "\"";
            }
    }
    // The classes the reader relies on.
    const std::pair<const char*, ContextReach> expected[] = {
        {"1", ContextReach::Nowhere},           {"Vim9:", ContextReach::Nowhere},
        {"1234567", ContextReach::Nowhere},     {"1999", ContextReach::PreviousWord},
        {"999", ContextReach::Anywhere},        {"12/25", ContextReach::Anywhere},
        {"3.11", ContextReach::Anywhere},       {"$5", ContextReach::Anywhere},
        {"5lbs", ContextReach::Anywhere},       {"(415)", ContextReach::Anywhere},
        {"src/vim9.c,", ContextReach::Nowhere}, {"read", ContextReach::Anywhere},
        {"table", ContextReach::Nowhere}};
    for (const auto& [piece, reach] : expected)
        EXPECT_EQ(contextReach(annotatePiece(piece)), reach) << piece;
}

TEST(SpeechText, GivesTheVoiceTheWordsTheLineShows) {
    EXPECT_EQ(speechText(annotateText("At 6pm, Dr. Lee paid $5 (about ¼).")),
              "At six P M, doctor Lee paid five dollars (about a quarter).");
    EXPECT_EQ(speechText(annotateText("Plain words stay.")), "Plain words stay.");
    EXPECT_EQ(speechText({}), "");
}

TEST(SpokenInContext, TheLetterRulesReadTokensAsBefore) {
    // The specified road: no verbalisation at all.
    const ScopedTranscriptionOptions rules(kLetterRules);
    const auto tokens = annotateText("At 6pm Dr. Lee");
    for (const WordToken& token : tokens)
        EXPECT_EQ(token.said, std::nullopt) << token.raw;
    EXPECT_EQ(tokens[1].phonetic, "/ˈpiːˈem/"); // "pm" as the dictionary has it
}

// Heteronyms the tagger and the sense table read, both readings each.
TEST(HeteronymsByTagger, ReadEachSense) {
    const Case cases[] = {
        {"A sharp increase in prices.", "increase", "/ˈɪnˌkriːs/"},
        {"They will increase the rent.", "increase", "/ˌɪnˈkriːs/"},
        {"He plays bass in a band.", "bass", "/ˈbeɪs/"},
        {"We grilled sea bass today.", "bass", "/ˈbæs/"},
        {"We sat in the front row.", "row.", "/ˈroʊ/"},
        {"They had a row about money.", "row", "/ˈraʊ/"},
        {"The museum will house it.", "house", "/ˈhaʊz/"},
        {"Their house is old.", "house", "/ˈhaʊs/"},
        {"Two does crossed the road.", "does", "/ˈdoʊz/"},
        {"She does it well.", "does", "/ˈdʌz/"},
        {"He dove into the pool.", "dove", "/ˈdoʊv/"},
        {"A white dove sat there.", "dove", "/ˈdʌv/"},
        {"She speaks Polish well.", "Polish", "/ˈpoʊlɪʃ/"},
        {"Polish your shoes.", "Polish", "/ˈpɑːlɪʃ/"},
        {"Your password is invalid.", "invalid.", "/ˌɪnˈvæləd/"},
        {"Separate the eggs.", "Separate", "/ˈsepərˌeɪt/"},
        {"They sleep in separate rooms.", "separate", "/ˈsepərɪt/"},
        {"Have you read it yet?", "read", "/ˈred/"},
        {"I like to read.", "read.", "/ˈriːd/"},
    };
    for (const Case& c : cases) {
        std::optional<std::string> shown;
        for (const WordToken& token : annotateText(c.text))
            if (token.raw == c.raw)
                shown = token.phonetic;
        EXPECT_EQ(shown, c.said) << c.text;
    }
}

// The tagger on a small sentence: lexicon tags, then contextual rules.
TEST(PosTagger, TagsWordsByLexiconAndRules) {
    struct TagCase {
        std::vector<std::string_view> pieces;
        std::size_t at;
        std::string_view tag;
    };
    const TagCase cases[] = {
        {{"I", "want", "to", "record", "it."}, 3, "VB"},
        {{"She", "broke", "the", "record."}, 3, "NN"},
        {{"We", "will", "increase", "it."}, 2, "VB"},
        {{"A", "sharp", "increase."}, 2, "NN"},
        {{"He", "doesn't", "know."}, 2, "VB"},
        {{"The", "Zorblatt", "is", "here."}, 1, "NNP"},
        {{"Two", "blorfs", "ran."}, 1, "NNS"},
        // A capital opening a sentence makes no name of a word the lexicon
        // knows; inside one it does.
        {{"Tear", "it", "up."}, 0, "VB"},
        {{"We", "ate", "Zorblatt", "soup."}, 2, "NNP"},
    };
    for (const TagCase& c : cases)
        EXPECT_EQ(tagOfPiece(c.pieces, c.at), c.tag) << c.pieces[c.at];
    EXPECT_EQ(tagOfPiece(std::vector<std::string_view>{"..."}, 0), "");
    const std::vector<std::string_view> sentence{"She", "sells", "fresh", "fish."};
    const PieceTags tags = tagsOfPiece(sentence, 2);
    EXPECT_EQ(tags.before, "VBZ");
    EXPECT_EQ(tags.word, "JJ");
    EXPECT_EQ(tags.after, "NN");
}

TEST(PosTagger, SplitsPunctuationAndContractions) {
    const std::vector<std::string_view> pieces{"(don't", "go!)"};
    std::vector<std::string> values;
    for (const TaggedToken& token : tokenizeForTagging(pieces))
        values.emplace_back(token.value);
    EXPECT_EQ(values, (std::vector<std::string>{"(", "do", "n't", "go", "!", ")"}));
}

} // namespace
