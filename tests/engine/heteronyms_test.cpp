// Words spelled alike read for their place in the sentence, accented
// loanwords, and the dictionary's other pronunciations behind them.

#include "sivra/engine/annotate.h"
#include "sivra/engine/heteronyms.h"
#include "sivra/engine/lexicon.h"
#include "sivra/engine/transcription.h"
#include "sivra/engine/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace sivra::engine;

// A token's spelling without accents, case and the punctuation around it.
std::string plainSpelling(std::string_view raw) {
    std::string spelling = spellingOf(raw).value_or("");
    while (!spelling.empty() && (spelling.back() == '.' || spelling.back() == '\''))
        spelling.pop_back();
    return spelling;
}

// The phonetic annotateText gives the first token spelled `word`.
std::string shownFor(std::string_view sentence, std::string_view word) {
    for (const WordToken& token : annotateText(sentence)) {
        if (plainSpelling(token.raw) == word)
            return token.phonetic.value_or("(none)");
    }
    return "(absent)";
}

struct Case {
    const char* sentence;
    const char* word;
    const char* ipa;
};

void expectReadings(std::span<const Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(shownFor(c.sentence, c.word), c.ipa) << c.sentence;
}

TEST(Heteronyms, FrequentOnesAreReadForTheirPlace) {
    const Case cases[] = {
        {"I live here.", "live", "/ˈlɪv/"},
        {"They want to live abroad.", "live", "/ˈlɪv/"},
        {"Where does your sister live?", "live", "/ˈlɪv/"},
        {"a live show", "live", "/ˈlaɪv/"},
        {"We watched it live.", "live", "/ˈlaɪv/"},
        {"The site will go live on Monday.", "live", "/ˈlaɪv/"},
        {"Please read this.", "read", "/ˈriːd/"},
        {"Did you read the email?", "read", "/ˈriːd/"},
        {"I read it yesterday.", "read", "/ˈred/"},
        {"Have you read the report?", "read", "/ˈred/"},
        {"The letter was read aloud.", "read", "/ˈred/"},
        {"She read the letter twice.", "read", "/ˈred/"},
        {"They lead the team.", "lead", "/ˈliːd/"},
        {"Stress can lead to illness.", "lead", "/ˈliːd/"},
        {"lead poisoning", "lead", "/ˈled/"},
        {"The roof is made of lead.", "lead", "/ˈled/"},
        {"The wind was cold.", "wind", "/ˈwɪnd/"},
        {"Don't forget to wind the clock.", "wind", "/ˈwaɪnd/"},
        {"Please close the door.", "close", "/ˈkloʊz/"},
        {"The school is close to the park.", "close", "/ˈkloʊs/"},
        {"She is a close friend.", "close", "/ˈkloʊs/"},
        {"Keep your passport close.", "close", "/ˈkloʊs/"},
        {"You can use it.", "use", "/ˈjuːz/"},
        {"The use of phones is not allowed.", "use", "/ˈjuːs/"},
        {"It is for personal use only.", "use", "/ˈjuːs/"},
        {"A tear ran down her cheek.", "tear", "/ˈtɪr/"},
        {"Don't tear the paper.", "tear", "/ˈter/"},
        {"some wear and tear", "tear", "/ˈter/"},
        {"The wound healed slowly.", "wound", "/ˈwuːnd/"},
        {"The road wound through the hills.", "wound", "/ˈwaʊnd/"},
        {"She broke the world record.", "record", "/ˈrekərd/"},
        {"Please record the meeting.", "record", "/rəˈkɔːrd/"},
        {"Thank you for the present.", "present", "/ˈprezənt/"},
        {"She will present the results.", "present", "/priːˈzent/"},
        {"Wait a minute.", "minute", "/ˈmɪnət/"},
        {"They found minute traces of it.", "minute", "/maɪˈnuːt/"},
        {"A strange object appeared.", "object", "/ˈɑːbdʒekt/"},
        {"I object to this plan.", "object", "/əbˈdʒekt/"},
        {"She lives in Beijing.", "lives", "/ˈlɪvz/"},
        {"It changed their lives.", "lives", "/ˈlaɪvz/"},
    };
    expectReadings(cases);
}

// Where the word's own tag errs, the tags around it decide; each pair holds
// the rule's case and one it must leave alone.
TEST(Heteronyms, TheNeighboursTagsOverruleTheWordsOwn) {
    const Case cases[] = {
        // After a determiner, with or without an adjective, no verb.
        {"The chief suspect fled.", "suspect", "/ˈsʌˌspekt/"},
        {"I suspect the butler.", "suspect", "/səˈspekt/"},
        // Right after another verb: its object, not a second verb.
        {"The shop sells live bait.", "live", "/ˈlaɪv/"},
        {"The council removes refuse weekly.", "refuse", "/ˈreˌfjuːz/"},
        {"It helps produce energy.", "produce", "/prəˈduːs/"},
        // A plural subject, then the verb with its object or a preposition.
        {"Her paintings entrance everyone.", "entrance", "/ɪnˈtræns/"},
        {"The signals alternate between red and green.", "alternate", "/ˈɔːltərˌneɪt/"},
        {"Only the members present voted.", "present", "/ˈprezənt/"},
        // "to" before a verb, and "to" as a preposition.
        {"It is hard to separate work from play.", "separate", "/ˈsepərˌeɪt/"},
        {"From past to present.", "present", "/ˈprezənt/"},
        // After one noun the present would be "reads".
        {"The boy read the book.", "read", "/ˈred/"},
        {"My sister read it twice.", "read", "/ˈred/"},
        {"The knife wound in his arm healed.", "wound", "/ˈwuːnd/"},
        // A verb after its object, and a subject with a number after it.
        {"Let us present our plan.", "present", "/priːˈzent/"},
        {"We present three methods.", "present", "/priːˈzent/"},
        // "Do" itself the verb.
        {"Do moderate stretching daily.", "moderate", "/ˈmɑːdərət/"},
        {"Did they moderate the forum?", "moderate", "/ˈmɑːdərˌeɪt/"},
        // Neighbours of one word's senses: the deer, the dive, the rip.
        {"The young does stayed close.", "does", "/ˈdoʊz/"},
        {"The diver dove into the reef.", "dove", "/ˈdoʊv/"},
        {"A dove sat on the roof.", "dove", "/ˈdʌv/"},
        {"I found a tear in the tent.", "tear", "/ˈter/"},
        {"There was a tear in the crowd.", "tear", "/ˈtɪr/"},
        {"Toxic paint contained lead.", "lead", "/ˈled/"},
        {"Police fired tear gas.", "tear", "/ˈtɪr/"},
        {"They're content with less.", "content", "/kənˈtent/"},
        {"The path wound gently downhill.", "wound", "/ˈwaʊnd/"},
    };
    expectReadings(cases);
}

TEST(Heteronyms, ClausesBoundTheContext) {
    const Case cases[] = {
        // The full stop ends what "to" could say of the next word.
        {"I went to. Live music is best.", "live", "/ˈlaɪv/"},
        // Yesterday in another sentence says nothing of this one.
        {"It rained yesterday. I read every day.", "read", "/ˈriːd/"},
        // Capitals and quotes do not hide the word.
        {"\"Read the text,\" she said.", "read", "/ˈriːd/"},
        {"PLEASE CLOSE THE DOOR", "close", "/ˈkloʊz/"},
    };
    expectReadings(cases);
}

TEST(Heteronyms, WithoutContextTheMoreFrequentReadingIsTaken) {
    EXPECT_EQ(shownFor("live", "live"), "/ˈlɪv/");
    EXPECT_EQ(shownFor("read", "read"), "/ˈriːd/");
    EXPECT_EQ(shownFor("lead", "lead"), "/ˈliːd/");
    EXPECT_EQ(shownFor("wind", "wind"), "/ˈwɪnd/");
    // A word alone, as sivra-ipa --word and the piece-by-piece road read it,
    // keeps the dictionary's first pronunciation.
    EXPECT_EQ(transcribeWord("live"), "/ˈlaɪv/");
    EXPECT_EQ(annotatePiece("read").phonetic, "/ˈred/");
}

TEST(Heteronyms, TheLetterRulesRoadIsUnchanged) {
    setTranscriptionOptions({UnknownWords::Rules, true});
    EXPECT_EQ(shownFor("I live here.", "live"), "/ˈlaɪv/");
    EXPECT_EQ(shownFor("Her résumé was impressive.", "resume"), "/rsʌm/");
    setTranscriptionOptions({});
}

TEST(Heteronyms, EveryReadingNamedIsTheDictionarys) {
    // Each role of each heteronym resolves to a pronunciation the
    // dictionary has: a wrong number in the table would show up as none.
    const WordContext contexts[] = {
        {"", "to", "", false, false},  {"", "has", "", false, false},
        {"", "the", "", false, false}, {"", "very", "", false, false},
        {"", "", "", false, false},    {"", "i", "the", false, true},
    };
    for (const char* word : {"abuse", "bow", "close", "lead", "live", "lives", "minute", "read",
                             "record", "separate", "subject", "tear", "use", "wind", "wound"}) {
        ASSERT_TRUE(isHeteronym(word)) << word;
        for (const WordContext& context : contexts) {
            auto ipa = pronounceInContext(word, context);
            ASSERT_TRUE(ipa) << word;
            EXPECT_FALSE(ipa->empty()) << word;
        }
    }
    EXPECT_FALSE(isHeteronym("cat"));
    EXPECT_FALSE(pronounceInContext("cat", {}));
}

TEST(Lexicon, KeepsEveryDistinctPronunciation) {
    EXPECT_EQ(lexicon::pronunciation("live", 1), "ˈlaɪv");
    EXPECT_EQ(lexicon::pronunciation("live", 2), "ˈlɪv");
    EXPECT_EQ(lexicon::pronunciation("resume", 3), "ˈrezəˌmeɪ");
    EXPECT_FALSE(lexicon::pronunciation("live", 3));
    EXPECT_FALSE(lexicon::pronunciation("live", 0));
    // One pronunciation: no rows of its own; find() answers for it.
    EXPECT_FALSE(lexicon::pronunciation("cat", 1));
    EXPECT_FALSE(lexicon::pronunciation("", 1));
    EXPECT_FALSE(lexicon::pronunciation("zzzz", 1));
}

TEST(Loanwords, AnAccentChoosesTheReadingItSpells) {
    const Case cases[] = {
        {"Her résumé was impressive.", "resume", "/ˈrezəˌmeɪ/"},
        {"RÉSUMÉ", "resume", "/ˈrezəˌmeɪ/"},
        {"Send your résumé.", "resume", "/ˈrezəˌmeɪ/"},
        // Without the accents it is the verb.
        {"We resume at two.", "resume", "/rɪˈzuːm/"},
        {"a café", "cafe", "/kəˈfeɪ/"},
        {"naïve", "naive", "/ˌnaɪˈiːv/"}, // not "nave", its letters without the ï
    };
    expectReadings(cases);
    // A word the dictionary gives one reading, or no accent: nothing to choose.
    EXPECT_FALSE(accentedReading("exposé", "expose"));
    EXPECT_FALSE(accentedReading("resume", "resume"));
    EXPECT_EQ(accentedReading("résumé,", "resume"), "ˈrezəˌmeɪ");
}

} // namespace
