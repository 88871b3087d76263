#pragma once

// What the popup's card and `sivra define` show for one word: the word, its
// reading, and its senses from the offline glossary.

#include "sivra/engine/accent.h"
#include "sivra/engine/glossary.h"

#include <optional>
#include <string>
#include <string_view>

namespace sivra::engine {

struct WordCard {
    std::string word;                 // as the reader met it, edge punctuation gone
    std::string phonetic;             // "/ˈræn/" in the accent in force, empty for no reading
    Accent accent = Accent::American; // the accent in force
    std::string otherPhonetic;        // in the other accent: cards show both
    std::optional<glossary::Definition> definition; // none: the glossary lacks it
};

WordCard wordCard(std::string_view word);

// The source the offline senses come from, as cards name it.
inline constexpr std::string_view kGlossarySource = "CC-CEDICT";

// {"word":…,"phonetic":…,"accent":…,"us":…,"uk":…,"headword":…,"lemma":…,
//  "senses":[{"pos":…,"chinese":…,"gloss":…}],"source":…}; headword, lemma and
// senses left out when absent.
void appendJson(std::string& out, const WordCard& card);

} // namespace sivra::engine
