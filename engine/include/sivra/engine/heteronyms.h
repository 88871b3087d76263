#pragma once

#include "sivra/engine/pos_tagger.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sivra::engine {

// Words spelled alike and said differently ("I live here" /lɪv/, "a live
// show" /laɪv/) are told apart by the words around them: a handful of rules
// guess the word's part of speech, and each such word names which of the
// dictionary's pronunciations goes with which part.

// Other: a second sense of the same part of speech ("bass" the fish, "row"
// the quarrel), chosen only by the words around it.
enum class WordRole : std::uint8_t { Verb, Past, Noun, Adjective, Other };

// What the rules look at. Words are lower-case, without punctuation; a word
// is empty where a clause begins or ends.
struct WordContext {
    std::string_view twoBefore;
    std::string_view before;
    std::string_view after;
    bool endsClause = false;
    bool speaksOfPast = false; // the sentence holds "yesterday", "ago", "had", …
    // Earlier in the sentence, a verb of showing or performing ("played",
    // "watched", "sang"): "live" after it is how it was shown.
    bool afterPerforming = false;
    // After "to", a verb of moving or "from" earlier in the sentence: "to"
    // is the preposition ("moved to separate files").
    bool afterMoving = false;
    // The Penn Treebank tags of the word and of the tokens around it in its
    // sentence, when it was tagged.
    PieceTags tags = {};
    std::string_view twoAfter = {};   // the word after `after`
    std::string_view threeAfter = {}; // and the one after that
    // Tags the word when a reading first needs its tags and `tags` is
    // empty: the tagger costs more than every other test together, and most
    // words are told by their neighbours before it is asked.
    std::function<PieceTags()> tagsWhenAsked = {};
};

// Whether `key` (lower-case, key alphabet, no surrounding punctuation) is one
// of the words whose pronunciation the context chooses.
bool isHeteronym(std::string_view key) noexcept;

// The pronunciation (IPA, without slashes) of the heteronym `key` in
// `context`; none when `key` is no heteronym.
std::optional<std::string_view> pronounceInContext(std::string_view key,
                                                   const WordContext& context) noexcept;

// The piece at `at` among the text's pieces `window` (as written, in order,
// a few on either side), transcribed for its place in the text; none when
// its pronunciation does not depend on its neighbours, or when the letter
// rules or a run without the lexicon are in force.
std::optional<std::string> transcribeInContext(std::span<const std::string_view> window,
                                               std::size_t at);

// The key a piece as written is looked up by in the heteronym table.
std::string heteronymKey(std::string_view raw);

// `key` without the full stops, apostrophes and hyphens at its ends.
std::string_view withoutEdgeMarks(std::string_view key) noexcept;

// A loanword written with its final accent ("résumé", "exposé") that the
// dictionary also knows without it: the pronunciation that ends as the
// accent says (/ˈrezəmeɪ/), when it has one. `key` is the word's key form.
std::optional<std::string_view> accentedReading(std::string_view raw, std::string_view key);

} // namespace sivra::engine
