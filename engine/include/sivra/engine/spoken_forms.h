#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sivra::engine {

// A word as a reader says it: a word the lexicon reads, or a letter said
// by its name (the "U" of "UTF").
struct SpokenWord {
    std::string text;
    bool letter = false;

    bool operator==(const SpokenWord&) const = default;
};

// What a reader says for a token written with digits or symbols: numbers
// with separators, decimals and signs, years, ordinals (21st), percentages,
// currency amounts ($ € £ ¥), times (3:30pm), phone-like digit groups (digit
// by digit), simple fractions and ranges; and for an acronym the lexicon
// lacks (all capitals, maybe with a number: "UTF-16"), its letters. None for
// anything else. Punctuation around the token ("(20%).") is not read.
std::optional<std::vector<SpokenWord>> spokenForm(std::string_view raw);

// A number as it is read alone: signed, with separators and decimals; four
// digits read as a year when `yearsAsYears`. None for anything else.
std::optional<std::vector<SpokenWord>> numberWords(std::string_view text, bool yearsAsYears);

// A token without the brackets, quotes and clause punctuation around it.
std::string_view trimPunctuation(std::string_view raw);

// The cardinal ("two thousand five hundred") and ordinal ("twenty-first")
// of a number below a trillion.
std::string cardinalWords(unsigned long long number);
std::string ordinalWords(unsigned long long number);

} // namespace sivra::engine
