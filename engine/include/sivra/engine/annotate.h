#pragma once

#include "sivra/engine/spoken_context.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sivra::engine {

struct WordToken {
    std::string raw;   // as written; never empty
    std::string clean; // lower-cased, key alphabet only; may be empty
    // Absent when clean is empty, and for a web or e-mail address, which is
    // shown as written.
    std::optional<std::string> phonetic;
    // What a reader says where it is not the word as written ("6pm" six P
    // M, "Dr." doctor): words, and letters said by their names as
    // capitals. The phonetic above is these words' IPA, and speech is given
    // them too, so the voice says what the line shows.
    std::optional<std::string> said = std::nullopt;

    bool operator==(const WordToken&) const = default;
};

// Walks a text's pieces: runs of non-separator characters of one class (CJK
// or other). Pieces are views into the text, which must outlive the splitter.
// The longest piece a text is split into; a longer run of non-separators
// is cut into pieces of this size (at a character boundary).
inline constexpr std::size_t kMaxPieceBytes = 64 * 1024;

class TokenSplitter {
public:
    explicit TokenSplitter(std::string_view text) noexcept : m_text(text) {}
    std::optional<std::string_view> next() noexcept;

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// A piece annotated alone, as if no words stood around it.
WordToken annotatePiece(std::string_view raw);

// Whether a token's pronunciation depends on the words around it (a word
// spelled like another: "live", "read"); annotateText then transcribes it
// with transcribeInContext.
bool dependsOnNeighbours(const WordToken& token) noexcept;

// How far a token's neighbours can change it: Nowhere for one that does
// not depend on them.
ContextReach contextReach(const WordToken& token) noexcept;

// The pieces on either side of a word that choose its reading.
inline constexpr std::size_t kContextReach = 8;

// The piece window[at] annotated for its place among its neighbours (pieces
// as written, up to kContextReach on either side).
WordToken annotateInContext(std::span<const std::string_view> window, std::size_t at);

// The same for a token already annotated alone (annotatePiece(window[at])),
// which is read again in place.
void readInContext(std::span<const std::string_view> window, std::size_t at, WordToken& token);
// The same, for a reader of many places: the token read in place only where
// it reads otherwise than `alone`, which is not copied where it does not.
std::optional<WordToken> readOtherwiseInContext(std::span<const std::string_view> window,
                                                std::size_t at, const WordToken& alone);

std::vector<WordToken> annotateText(std::string_view text);

// The words' phonetics in order, one space apart: the line the popup
// copies and the history and the flashcards keep under the text.
std::string phoneticLine(const std::vector<WordToken>& words);

// The text as the speech helper is given it: each token as written, or what
// a reader says for it with the punctuation around it kept ("At six P M,").
std::string speechText(const std::vector<WordToken>& words);

} // namespace sivra::engine
