// The offline glossary as built from the shipped dictionary: the forms a
// reader selects reach their headword, and a definition's senses are in
// the shape the card shows.

#include "sivra/engine/glossary.h"
#include "sivra/engine/json.h"
#include "sivra/engine/spelling_variants.h"
#include "sivra/engine/word_card.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace sivra::engine;

TEST(Glossary, LeadsEachFormToItsHeadword) {
    struct Case {
        const char* asked;
        const char* headword;
    };
    const Case cases[] = {
        {"ran", "run"},
        {"went", "go"},
        {"mice", "mouse"},
        {"running", "run"},
        {"going", "go"},
        {"carried", "carry"},
        {"cities", "city"},
        {"hopes", "hope"},
        {"lies", "lie"},
        {"stopped", "stop"},
        {"bigger", "big"},
        {"colour", "color"},
        {"theatres", "theater"},
        {"realised", "realize"},
        {"travelled", "travel"},
        {"Light,", "light"},
        {"\u201cBook\u201d", "book"},
    };
    for (const Case& c : cases) {
        const auto d = glossary::define(c.asked);
        ASSERT_TRUE(d) << c.asked;
        EXPECT_EQ(d->headword, c.headword) << c.asked;
        EXPECT_FALSE(d->senses.empty()) << c.asked;
    }
}

TEST(Glossary, NamesTheBaseFormItLookedUp) {
    const auto ran = glossary::define("ran");
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->asked, "ran");
    EXPECT_EQ(ran->lemma, "run");
    // A headword of its own keeps its senses, its base named beside them.
    const auto better = glossary::define("better");
    ASSERT_TRUE(better);
    EXPECT_EQ(better->lemma, "good");
    // A plural that is no inflection names no base.
    const auto news = glossary::define("news");
    ASSERT_TRUE(news);
    EXPECT_EQ(news->headword, "news");
    EXPECT_FALSE(news->lemma);
}

TEST(Glossary, GroupsAFewSensesByPartOfSpeech) {
    for (const char* word : {"light", "run", "book", "saw", "running", "well", "right"}) {
        const auto d = glossary::define(word);
        ASSERT_TRUE(d) << word;
        EXPECT_LE(d->senses.size(), glossary::kMaxSenses) << word;
        std::vector<PartOfSpeech> parts;
        for (const auto& s : d->senses) {
            EXPECT_FALSE(s.chinese.empty()) << word;
            if (parts.empty() || parts.back() != s.partOfSpeech) {
                EXPECT_EQ(std::count(parts.begin(), parts.end(), s.partOfSpeech), 0)
                    << word << ": one part of speech in two places";
                parts.push_back(s.partOfSpeech);
            }
        }
    }
    // Everyday words' first senses, as any learner's dictionary has them.
    EXPECT_EQ(glossary::define("water")->senses.front().chinese, "水");
    EXPECT_EQ(glossary::define("book")->senses.front().partOfSpeech, PartOfSpeech::Noun);
    EXPECT_EQ(glossary::define("would")->senses.front().chinese, "会");
    EXPECT_TRUE(glossary::define("would")->senses.front().written);
}

TEST(Glossary, SaysNoneForWordsItLacks) {
    for (const char* word : {"", "   ", "...", "zzxqv", "\u4e2d\u6587", "123"})
        EXPECT_FALSE(glossary::define(word)) << word;
}

TEST(SpellingVariants, ReadsBritishSpellingsAsAmerican) {
    struct Case {
        const char* british;
        const char* american;
    };
    const Case cases[] = {{"colour", "color"},
                          {"neighbourhood", "neighborhood"},
                          {"theatre", "theater"},
                          {"centres", "centers"},
                          {"organisation", "organization"},
                          {"analyse", "analyze"},
                          {"defence", "defense"},
                          {"catalogue", "catalog"},
                          {"travelled", "traveled"},
                          {"programme", "program"},
                          {"grey", "gray"}};
    for (const Case& c : cases) {
        const auto variants = americanSpellings(c.british);
        EXPECT_NE(std::find(variants.begin(), variants.end(), c.american), variants.end())
            << c.british;
    }
    // Words that only look British are left alone, or offered nothing that
    // a lexicon would then take for them.
    for (const char* word : {"four", "hour", "tour", "your", "cat"})
        EXPECT_TRUE(americanSpellings(word).empty()) << word;
}

TEST(WordCard, WritesItsContentAsJson) {
    const WordCard card = wordCard("ran,");
    EXPECT_EQ(card.word, "ran");
    EXPECT_FALSE(card.phonetic.empty());
    std::string json;
    appendJson(json, card);
    EXPECT_TRUE(json.starts_with("{\"word\":\"ran\",\"phonetic\":\"/"));
    EXPECT_NE(json.find("\"headword\":\"run\",\"lemma\":\"run\",\"senses\":[{\"pos\":\"v.\""),
              std::string::npos)
        << json;
    EXPECT_TRUE(json.ends_with(",\"source\":\"CC-CEDICT\"}")) << json;

    std::string none;
    appendJson(none, wordCard("zzxqv"));
    EXPECT_EQ(none.find("senses"), std::string::npos);
}

} // namespace
