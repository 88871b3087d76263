#pragma once

#include <cstddef>
#include <string_view>

// The part-of-speech tagger's tables, generated at build time by
// sivra-posgen from data/wink.
namespace sivra::engine::pos {

inline constexpr std::size_t kMaxConditions = 4;

// A word (lower-case, as the lexicon writes it) and its Penn Treebank tags,
// space-separated, the likeliest first.
struct WordTags {
    std::string_view word;
    std::string_view tags;
};

// A word's ending and the tag it gives a word the lexicon lacks.
struct Suffix {
    std::string_view suffix;
    std::string_view tag;
};

// A test of one token near the current one: its tag, or its word
// (lower-cased, or as written), at `from` (through `to`) tokens away,
// against alternatives separated by "|". The alternative "." is any
// one-character tag (punctuation); "*ing" is a word of two letters or more
// before "ing".
struct Condition {
    bool word;
    bool asWritten;
    int from;
    int to;
    std::string_view values;
};

// A transformation: in pass `pass`, a token tagged `current` whose tests
// all hold gives the token `thenAt` away the tag `willBe`, if the current
// token may have it.
struct Rule {
    int pass;
    std::string_view current;
    int thenAt;
    std::string_view willBe;
    std::size_t count;
    Condition conditions[kMaxConditions];
};

extern const WordTags kWords[];
extern const std::size_t kWordCount;
extern const Suffix kSuffixes[];
extern const std::size_t kSuffixCount;
extern const Rule kRules[];
extern const std::size_t kRuleCount;

} // namespace sivra::engine::pos
