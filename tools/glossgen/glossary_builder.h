#pragma once

// The glossary generator's work, apart from its files, so that a small
// dictionary can show what it does with each kind of entry.

#include "sivra/engine/glossary_format.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sivra::glossgen {

struct Sources {
    std::string cedict;       // simplified \t pinyin \t sense/sense/…
    std::string chineseWords; // word \t count \t jieba part of speech
    std::string englishTags;  // wink-lexicon's lexicon.js
    std::string supplement;   // word \t part of speech \t 中文；中文 (# comments)
    std::string nounForms, verbForms, adjectiveForms, adverbForms; // WordNet .exc
};

struct Sense {
    std::string chinese;
    std::string gloss; // the dictionary's sense it came from, cleaned
    engine::PartOfSpeech partOfSpeech;
    double score; // higher is likelier
    bool written; // from the words written for the glossary, not the dictionary
};

struct Headword {
    std::string word;
    std::vector<Sense> senses; // grouped by part of speech, likeliest first
};

struct Form {
    std::string form, lemma;
    engine::PartOfSpeech partOfSpeech;
};

struct Glossary {
    std::vector<Headword> headwords; // sorted bytewise
    std::vector<Form> forms;         // sorted by form, then part of speech
    std::size_t senseCount() const;
};

// At most this many senses a headword, and this many of one part of speech.
inline constexpr std::size_t kMaxSenses = 8;
inline constexpr std::size_t kMaxSensesOfOnePart = 4;

Glossary buildGlossary(const Sources& sources);

// The C++ source of the tables glossary_format.h declares.
std::string tablesSource(const Glossary& glossary);

} // namespace sivra::glossgen
