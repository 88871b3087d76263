#pragma once

// What an English word means in Chinese, offline: a glossary inverted from
// a Chinese→English dictionary at build time, linked in as read-only data
// (nothing is read or allocated before the first look-up), with the forms
// a reader meets ("ran", "mice", "running") led to their headword.

#include "sivra/engine/glossary_format.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sivra::engine::glossary {

struct Sense {
    PartOfSpeech partOfSpeech;
    std::string_view chinese; // 光
    std::string_view gloss;   // the dictionary's sense it stands for: "light; ray"
    bool written = false;     // from SIVRA's own list of function words, no gloss
    bool operator==(const Sense&) const = default;
};

// At most this many senses a definition.
inline constexpr std::size_t kMaxSenses = 8;

struct Definition {
    std::string asked;    // the word as looked up: trimmed, lower-case
    std::string headword; // whose senses these are: `asked` or its base form
    // The base form when `asked` is a form of another headword ("ran" →
    // "run"), or when a base's senses are shown beside its own ("better" →
    // "good").
    std::optional<std::string> lemma;
    std::vector<Sense> senses; // grouped by part of speech, likeliest first
};

// None when neither the word nor any base form of it is in the glossary.
std::optional<Definition> define(std::string_view word);

// The headwords `word` may be a form of, likeliest first: the word itself
// when it is one, its irregular base forms, then its regular ones.
std::vector<std::string> headwordsFor(std::string_view word);

bool hasHeadword(std::string_view word) noexcept;

// "n.", "v.", "adj." … as learners' dictionaries print them.
std::string_view label(PartOfSpeech part) noexcept;

// The first `limit` senses a part of speech at a time, their Chinese
// joined by "；": {Noun, "光；光线"}.
struct SensesOfAPart {
    PartOfSpeech partOfSpeech;
    std::string chinese;
};
std::vector<SensesOfAPart> sensesByPart(const Definition& definition,
                                        std::size_t limit = kMaxSenses);
// The same as lines: "n. 光；光线\nadj. 轻".
std::string sensesText(const Definition& definition);

// The word a reader selected as the glossary spells its keys: its edge
// punctuation gone, lower-case, typographic apostrophes made plain.
std::string keyOf(std::string_view word);

} // namespace sivra::engine::glossary
