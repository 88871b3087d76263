#include "sivra/engine/glossary.h"

#include "ascii_text.h"
#include "sivra/engine/spelling_variants.h"
#include "sivra/engine/spoken_forms.h"

#include <algorithm>
#include <array>

namespace sivra::engine::glossary {
namespace {

using namespace generated;

std::string_view textAt(std::uint32_t offset, std::size_t length) {
    return {kGlossaryText + offset, length};
}

const GlossaryHeadwordRecord* findHeadword(std::string_view key) {
    const auto* begin = kGlossaryHeadwords;
    const auto* end = kGlossaryHeadwords + kGlossaryHeadwordCount;
    const auto* at =
        std::lower_bound(begin, end, key, [](const GlossaryHeadwordRecord& r, std::string_view k) {
            return textAt(r.keyOffset, r.keyLength) < k;
        });
    return at != end && textAt(at->keyOffset, at->keyLength) == key ? at : nullptr;
}

// The parts of speech a form can be of its base: "plays" of a noun or a
// verb, "played" of a verb, "bigger" of an adjective.
using Parts = unsigned;
constexpr Parts partBit(PartOfSpeech part) {
    return 1u << unsigned(part);
}
constexpr Parts kAnyPart = ~0u;

struct Base {
    std::string headword;
    Parts parts; // the base's senses a form of it may have
};

void addOnce(std::vector<Base>& list, std::string word, Parts parts) {
    const auto known =
        std::find_if(list.begin(), list.end(), [&](const Base& b) { return b.headword == word; });
    if (known == list.end())
        list.push_back({std::move(word), parts});
    else
        known->parts |= parts;
}

// WordNet's lists of forms no rule makes: "ran" → "run", "mice" → "mouse".
void addIrregular(std::string_view key, std::vector<Base>& out) {
    const auto* begin = kGlossaryForms;
    const auto* end = kGlossaryForms + kGlossaryFormCount;
    auto at =
        std::lower_bound(begin, end, key, [](const GlossaryFormRecord& r, std::string_view k) {
            return textAt(r.formOffset, r.formLength) < k;
        });
    for (; at != end && textAt(at->formOffset, at->formLength) == key; ++at) {
        Parts parts = partBit(PartOfSpeech(at->partOfSpeech));
        // "better" is the comparative of "good" and of "well".
        if (at->partOfSpeech == std::uint8_t(PartOfSpeech::Adjective))
            parts |= partBit(PartOfSpeech::Adverb);
        addOnce(out, std::string(textAt(at->lemmaOffset, at->lemmaLength)), parts);
    }
}

constexpr Parts kNounOrVerb = partBit(PartOfSpeech::Noun) | partBit(PartOfSpeech::Verb);
constexpr Parts kVerbal = partBit(PartOfSpeech::Verb) | partBit(PartOfSpeech::Adjective);
constexpr Parts kGraded = partBit(PartOfSpeech::Adjective) | partBit(PartOfSpeech::Adverb);

// Endings of regular inflections, what they were before and what a base
// may be; each result counts only if the glossary has it. Longer endings
// first, so "studies" becomes "study" before "studie" is tried, and "-s"
// before "-es", so "hopes" is "hope" before it is "hop".
struct Ending {
    std::string_view ending, base;
    Parts parts;
};
constexpr std::array kEndings{Ending{"ies", "y", kNounOrVerb},   Ending{"ied", "y", kVerbal},
                              Ending{"ier", "y", kGraded},       Ending{"iest", "y", kGraded},
                              Ending{"ily", "y", kGraded},       Ending{"ches", "ch", kNounOrVerb},
                              Ending{"shes", "sh", kNounOrVerb}, Ending{"sses", "ss", kNounOrVerb},
                              Ending{"xes", "x", kNounOrVerb},   Ending{"zes", "z", kNounOrVerb},
                              Ending{"ves", "f", kNounOrVerb},   Ending{"ves", "fe", kNounOrVerb},
                              Ending{"men", "man", kNounOrVerb}, Ending{"ing", "", kVerbal},
                              Ending{"ing", "e", kVerbal},       Ending{"ed", "", kVerbal},
                              Ending{"ed", "e", kVerbal},        Ending{"est", "", kGraded},
                              Ending{"est", "e", kGraded},       Ending{"er", "", kGraded},
                              Ending{"er", "e", kGraded},        Ending{"s", "", kNounOrVerb},
                              Ending{"es", "", kNounOrVerb},     Ending{"ly", "", kGraded},
                              Ending{"'s", "", kAnyPart},        Ending{"s'", "s", kAnyPart}};

bool isVowel(char c) {
    return std::string_view("aeiou").find(c) != std::string_view::npos;
}

void addRegular(std::string_view key, std::vector<Base>& out) {
    for (const Ending& e : kEndings) {
        if (!key.ends_with(e.ending))
            continue;
        std::string stem(key.substr(0, key.size() - e.ending.size()));
        // Two letters make no base worth trusting ("lies" is no form of
        // "li"), but for the -ing of "go", "do" and "be".
        if (stem.size() + e.base.size() < (e.ending == "ing" ? 2u : 3u))
            continue;
        // "running" → "runn" → "run", "bigger" → "big".
        const bool doubled = e.base.empty() && stem.size() >= 3 &&
                             stem.back() == stem[stem.size() - 2] && !isVowel(stem.back()) &&
                             stem.back() != 's' && stem.back() != 'l';
        if (doubled && hasHeadword(std::string_view(stem).substr(0, stem.size() - 1)))
            addOnce(out, stem.substr(0, stem.size() - 1), e.parts);
        stem += e.base;
        if (hasHeadword(stem))
            addOnce(out, stem, e.parts);
    }
}

std::vector<Base> basesFor(const std::string& key) {
    std::vector<Base> out;
    auto addFormsOf = [&out](std::string_view form) {
        if (hasHeadword(form))
            addOnce(out, std::string(form), kAnyPart);
        addIrregular(form, out);
        addRegular(form, out);
    };
    addFormsOf(key);
    // "colour", "theatres", "realised": as their American spellings.
    if (out.empty())
        for (const std::string& american : americanSpellings(key))
            addFormsOf(american);
    // The dictionary glosses some nouns in the plural only ("sports",
    // "facilities").
    if (out.empty())
        for (std::string plural : {key + "s", key + "es",
                                   key.ends_with('y') ? key.substr(0, key.size() - 1) + "ies" : ""})
            if (!plural.empty() && hasHeadword(plural))
                addOnce(out, plural, kAnyPart);
    return out;
}

struct Ranked {
    Sense sense;
    int strength;
    std::size_t base; // index into the bases
};

std::vector<Ranked> rankedSenses(const std::vector<Base>& bases, bool ownFirst, Parts anyBase = 0) {
    // A form's own senses and one base's; the base's rank a little lower
    // where the form has senses of its own ("glasses" before "glass").
    constexpr int kBasePenalty = 12;
    std::vector<Ranked> ranked;
    std::size_t basesUsed = 0;
    for (std::size_t b = 0; b < bases.size() && basesUsed < (ownFirst ? 2u : 1u); ++b) {
        const GlossaryHeadwordRecord& record = *findHeadword(bases[b].headword);
        bool used = false;
        for (std::uint32_t i = 0; i < record.senseCount; ++i) {
            const GlossarySenseRecord& s = kGlossarySenses[record.firstSense + i];
            if (!((bases[b].parts | anyBase) & partBit(PartOfSpeech(s.partOfSpeech))))
                continue;
            const bool written = s.strength == kWrittenSense;
            int strength = written ? 1000 : s.strength;
            if (ownFirst && b > 0)
                strength -= kBasePenalty;
            ranked.push_back(
                {{PartOfSpeech(s.partOfSpeech), textAt(s.chineseOffset, s.chineseLength),
                  textAt(s.glossOffset, s.glossLength), written},
                 strength,
                 b});
            used = true;
        }
        basesUsed += used;
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.strength > b.strength; });
    return ranked;
}

// Senses of one part of speech together, the parts in the order they first
// appear.
std::vector<Sense> groupedByPart(const std::vector<Sense>& senses) {
    std::vector<Sense> grouped;
    grouped.reserve(senses.size());
    for (const Sense& first : senses) {
        if (std::any_of(grouped.begin(), grouped.end(),
                        [&](const Sense& s) { return s.partOfSpeech == first.partOfSpeech; }))
            continue;
        for (const Sense& s : senses)
            if (s.partOfSpeech == first.partOfSpeech)
                grouped.push_back(s);
    }
    return grouped;
}

} // namespace

std::string keyOf(std::string_view word) {
    // Typographic apostrophes as the dictionary writes them, typographic
    // quotes as the ASCII ones the trimming knows.
    std::string text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const std::string_view mark = word.substr(i, 3);
        if (mark == "\u2019" || mark == "\u2018" || mark == "\u201c" || mark == "\u201d") {
            text += mark == "\u201c" || mark == "\u201d" ? '"' : '\'';
            i += 2;
        } else {
            text += word[i];
        }
    }
    std::string key = ascii::lower(trimPunctuation(text));
    const std::size_t first = key.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return key.substr(first, key.find_last_not_of(' ') - first + 1);
}

bool hasHeadword(std::string_view word) noexcept {
    return findHeadword(word) != nullptr;
}

std::vector<std::string> headwordsFor(std::string_view word) {
    std::vector<std::string> out;
    for (Base& base : basesFor(keyOf(word)))
        out.push_back(std::move(base.headword));
    return out;
}

std::optional<Definition> define(std::string_view word) {
    Definition definition;
    definition.asked = keyOf(word);
    const std::vector<Base> bases = basesFor(definition.asked);
    if (bases.empty())
        return std::nullopt;
    const bool own = bases.front().headword == definition.asked;
    std::vector<Ranked> ranked = rankedSenses(bases, own);
    // The dictionary may know a base in other parts of speech only ("kid"
    // as a noun for "kidding"); its senses still say more than none.
    if (ranked.empty())
        ranked = rankedSenses(bases, own, kAnyPart);
    std::vector<Sense> senses;
    bool baseShown = false;
    for (const Ranked& r : ranked)
        if (senses.size() < kMaxSenses &&
            std::none_of(senses.begin(), senses.end(),
                         [&](const Sense& s) { return s.chinese == r.sense.chinese; })) {
            senses.push_back(r.sense);
            baseShown |= r.base > 0;
        }
    definition.senses = groupedByPart(senses);
    // The headword is whose sense leads; the base form is named where the
    // form has one ("ran" → "run", "better" → "good").
    definition.headword = bases[ranked.front().base].headword;
    if (definition.headword != definition.asked)
        definition.lemma = definition.headword;
    else if (baseShown)
        definition.lemma = bases[1].headword;
    return definition;
}

std::vector<SensesOfAPart> sensesByPart(const Definition& definition, std::size_t limit) {
    std::vector<SensesOfAPart> parts;
    for (std::size_t i = 0; i < std::min(limit, definition.senses.size()); ++i) {
        const Sense& sense = definition.senses[i];
        if (parts.empty() || parts.back().partOfSpeech != sense.partOfSpeech)
            parts.push_back({sense.partOfSpeech, {}});
        else
            parts.back().chinese += "；";
        parts.back().chinese += sense.chinese;
    }
    return parts;
}

std::string sensesText(const Definition& definition) {
    std::string text;
    for (const SensesOfAPart& part : sensesByPart(definition)) {
        if (!text.empty())
            text += '\n';
        text += std::string(label(part.partOfSpeech)) + " " + part.chinese;
    }
    return text;
}

std::string_view label(PartOfSpeech part) noexcept {
    switch (part) {
    case PartOfSpeech::Noun:
        return "n.";
    case PartOfSpeech::Verb:
        return "v.";
    case PartOfSpeech::Adjective:
        return "adj.";
    case PartOfSpeech::Adverb:
        return "adv.";
    case PartOfSpeech::Pronoun:
        return "pron.";
    case PartOfSpeech::Preposition:
        return "prep.";
    case PartOfSpeech::Conjunction:
        return "conj.";
    case PartOfSpeech::Interjection:
        return "int.";
    case PartOfSpeech::Numeral:
        return "num.";
    case PartOfSpeech::Determiner:
        return "det.";
    case PartOfSpeech::Auxiliary:
        return "aux.";
    }
    return "";
}

} // namespace sivra::engine::glossary
