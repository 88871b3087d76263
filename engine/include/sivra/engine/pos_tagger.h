#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sivra::engine {

// A transformation-based part-of-speech tagger: each word starts with its
// likeliest Penn Treebank tag from a published lexicon (or one its ending
// gives), then contextual rules learned from a tagged corpus change tags by
// the words and tags around them. Pure and thread-safe.

struct TaggedToken {
    std::string_view value; // as written, in the pieces it was cut from
    std::string normal;     // lower-cased
    std::string_view tag;
    std::string_view allowed; // the tags the word may take, a space apart
    std::size_t piece = 0;    // the piece of text it came from
};

// The tagger's tokens of pieces as written: brackets, quotes and clause
// punctuation apart, contractions split ("don't" do n't). The tokens view
// the pieces' text, which must outlive them.
std::vector<TaggedToken> tokenizeForTagging(std::span<const std::string_view> pieces);

// Tags `tokens` in place.
void tagTokens(std::vector<TaggedToken>& tokens);

// The tags of the word of pieces[at] and of the tokens right around it
// (punctuation included, empty at the pieces' ends); all empty when the
// piece holds no word.
struct PieceTags {
    std::string_view before;
    std::string_view word;
    std::string_view after;
    std::string_view allowed; // the word's, likeliest first
};
PieceTags tagsOfPiece(std::span<const std::string_view> pieces, std::size_t at);

// The tag of the word of pieces[at] among its neighbours; empty when the
// piece holds no word.
std::string_view tagOfPiece(std::span<const std::string_view> pieces, std::size_t at);

} // namespace sivra::engine
