// The glossary generator on a dictionary of a few entries: which headwords
// an entry makes, how their senses rank, which part of speech each gets,
// and which irregular forms lead to them.

#include "glossary_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using sivra::engine::PartOfSpeech;
using namespace sivra::glossgen;

// Entries in the trimmed CC-CEDICT format: simplified, pinyin, senses.
constexpr const char* kDictionary =
    "光\tguang1\tlight; ray (CL:道[dao4])/bright; shiny/only; merely\n"
    "轻\tqing1\tlight/easy/gentle\n"
    "灯\tdeng1\tlamp/light/lantern\n"
    "跑\tpao3\tto run/to run away; to escape\n"
    "奔跑\tben1 pao3\tto run\n"
    "较好\tjiao4 hao3\tbetter\n"
    "强\tqiang2\tstrong/powerful/better\n"
    "鼠\tshu3\tmouse; rat\n"
    "张\tZhang1\tsurname Zhang\n"
    "书\tshu1\tbook/letter/(literary) document\n"
    "溍\tjin4\twater\n"
    "水\tshui3\twater/river\n"
    "照顾\tzhao4 gu4\tto look after sb; to take care of sb\n";

// Counts and jieba tags: common words count high.
constexpr const char* kChineseWords = "光\t10895\tn\n轻\t7559\ta\n灯\t3427\tn\n跑\t11414\tv\n"
                                      "奔跑\t900\tv\n强\t17342\ta\n鼠\t1500\tn\n书\t18993\tn\n"
                                      "溍\t56\tzg\n水\t30000\tn\n照顾\t5000\tv\n";

constexpr const char* kEnglishTags = "lexicon.light = A_NN_JJ_RB_VB_VBP;\n"
                                     "lexicon.ray = A_NN;\n"
                                     "lexicon.easy = A_JJ_RB;\n"
                                     "lexicon.better = A_JJR_RBR_VB;\n"
                                     "lexicon.mouse = A_NN;\n"
                                     "lexicon.rat = A_NN_VB;\n";

Glossary build() {
    Sources sources;
    sources.cedict = kDictionary;
    sources.chineseWords = kChineseWords;
    sources.englishTags = kEnglishTags;
    sources.nounForms = "mice mouse\nfeet foot\n";
    sources.verbForms = "ran run\nrunning run\n";
    sources.adjectiveForms = "better good well\n";
    sources.adverbForms = "";
    sources.supplement = "# written for the glossary\nwould\taux\t会；将\n";
    return buildGlossary(sources);
}

const Headword* find(const Glossary& g, const std::string& word) {
    auto at = std::find_if(g.headwords.begin(), g.headwords.end(),
                           [&](const Headword& h) { return h.word == word; });
    return at == g.headwords.end() ? nullptr : &*at;
}

std::vector<std::string> chinese(const Headword& h) {
    std::vector<std::string> out;
    for (const Sense& s : h.senses)
        out.push_back(s.chinese);
    return out;
}

TEST(GlossaryBuilder, InvertsEachGlossIntoAHeadword) {
    const Glossary g = build();
    struct Case {
        const char* headword;
        std::vector<std::string> holds;
    };
    const Case cases[] = {
        {"light", {"光", "轻", "灯"}},
        {"ray", {"光"}},
        {"run", {"跑", "奔跑"}},    // "to run": the verb's headword
        {"escape", {"跑"}},         // the second synonym of a sense
        {"look after", {"照顾"}},   // "sb" is no part of the headword
        {"take care of", {"照顾"}}, // three words are still a headword
        {"rat", {"鼠"}},
    };
    for (const Case& c : cases) {
        const Headword* h = find(g, c.headword);
        ASSERT_NE(h, nullptr) << c.headword;
        const std::vector<std::string> words = chinese(*h);
        for (const std::string& word : c.holds)
            EXPECT_NE(std::find(words.begin(), words.end(), word), words.end())
                << c.headword << " lacks " << word;
    }
    // References and names make no headword; notes are no part of one.
    EXPECT_EQ(find(g, "surname zhang"), nullptr);
    EXPECT_EQ(find(g, "zhang"), nullptr);
    EXPECT_EQ(find(g, "ray cl:道"), nullptr);
    EXPECT_TRUE(
        std::is_sorted(g.headwords.begin(), g.headwords.end(),
                       [](const Headword& a, const Headword& b) { return a.word < b.word; }));
}

TEST(GlossaryBuilder, RanksTheEntrysOwnMeaningAndCommonWordsFirst) {
    const Glossary g = build();
    // 较好 means "better" and nothing else; "better" is only 强's third sense.
    EXPECT_EQ(chinese(*find(g, "better")).front(), "较好");
    // The literary sense ranks below the everyday one...
    const Headword& letter = *find(g, "letter");
    EXPECT_EQ(letter.senses.front().chinese, "书");
    // ... and a character jieba hardly counts is left out.
    EXPECT_EQ(chinese(*find(g, "water")), std::vector<std::string>{"水"});
    // The words written for the glossary come first and need no dictionary.
    const Headword& would = *find(g, "would");
    EXPECT_EQ(chinese(would), (std::vector<std::string>{"会", "将"}));
    EXPECT_TRUE(would.senses.front().written);
    EXPECT_EQ(would.senses.front().partOfSpeech, PartOfSpeech::Auxiliary);
}

TEST(GlossaryBuilder, GivesEachSenseItsPartOfSpeech) {
    const Glossary g = build();
    auto partOf = [&](const char* headword, const char* word) {
        for (const Sense& s : find(g, headword)->senses)
            if (s.chinese == word)
                return s.partOfSpeech;
        ADD_FAILURE() << headword << " lacks " << word;
        return PartOfSpeech::Interjection;
    };
    EXPECT_EQ(partOf("light", "光"), PartOfSpeech::Noun);      // a classifier: a noun
    EXPECT_EQ(partOf("light", "轻"), PartOfSpeech::Adjective); // the Chinese word's tag
    EXPECT_EQ(partOf("run", "跑"), PartOfSpeech::Verb);        // "to run"
    EXPECT_EQ(partOf("mouse", "鼠"), PartOfSpeech::Noun);      // its synonym "rat" votes
    // Senses of one part of speech stand together.
    const Headword& light = *find(g, "light");
    std::vector<PartOfSpeech> seen;
    for (const Sense& s : light.senses) {
        if (!seen.empty() && seen.back() == s.partOfSpeech)
            continue;
        EXPECT_EQ(std::find(seen.begin(), seen.end(), s.partOfSpeech), seen.end())
            << "a part of speech split in two";
        seen.push_back(s.partOfSpeech);
    }
}

TEST(GlossaryBuilder, KeepsTheIrregularFormsOfItsHeadwords) {
    const Glossary g = build();
    auto formsOf = [&](const std::string& form) {
        std::vector<std::string> lemmas;
        for (const Form& f : g.forms)
            if (f.form == form)
                lemmas.push_back(f.lemma);
        return lemmas;
    };
    EXPECT_EQ(formsOf("mice"), std::vector<std::string>{"mouse"});
    EXPECT_EQ(formsOf("ran"), std::vector<std::string>{"run"});
    // "feet" leads nowhere: the glossary has no "foot"; "better" is the
    // comparative of "well" too, which it lacks.
    EXPECT_TRUE(formsOf("feet").empty());
    EXPECT_TRUE(formsOf("better").empty());
}

TEST(GlossaryBuilder, WritesTablesTheEngineCanRead) {
    const std::string source = tablesSource(build());
    for (const char* name : {"kGlossaryText[]", "kGlossaryHeadwords[]", "kGlossarySenses[]",
                             "kGlossaryForms[]", "kGlossaryHeadwordCount"})
        EXPECT_NE(source.find(name), std::string::npos) << name;
    // Non-ASCII bytes are escaped, so the source holds no raw UTF-8.
    EXPECT_TRUE(std::all_of(source.begin(), source.end() - 1,
                            [](char c) { return (unsigned char)c < 0x80; }));
}

} // namespace
