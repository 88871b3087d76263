#pragma once

#include "sivra/engine/g2p_model_format.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sivra::engine::g2p {

// The learned spelling-to-sound model (see g2p_model_format.h), read in place
// from its blob, which must outlive the model. Decoding is a beam search over
// the word's letters that keeps at most one primary stress.
class G2pModel {
public:
    // None when the blob is truncated, of another version or inconsistent; a
    // model that loads can decode any input without reading outside it.
    static std::optional<G2pModel> load(std::span<const unsigned char> blob);

    // The lexicon-style IPA (no slashes) of `letters`, which must hold only
    // a-z and the apostrophe; none when the model has no way to spell them.
    std::optional<std::string> transcribe(std::string_view letters) const;

    // The same result as ARPAbet phones with stress digits ("HH AH0 L OW1").
    std::optional<std::string> transcribeToPhones(std::string_view letters) const;

    std::size_t sizeInBytes() const noexcept { return m_blob.size(); }
    std::uint32_t order() const noexcept { return m_header.order; }

    struct State {
        std::uint64_t key;
        std::uint32_t length;
        bool operator==(const State&) const = default;
    };
    struct Step {
        float logProb; // natural log, by backoff
        State state;   // the history after the token
    };
    Step advance(State state, std::uint32_t token) const noexcept;
    float logProb(State state, std::uint32_t token) const noexcept;
    State next(State state, std::uint32_t token) const noexcept;

private:
    struct Hypothesis;
    static constexpr std::uint32_t kNoNode = 0xffffffffu;
    static constexpr std::uint32_t kNoGroup = 0xffff;
    static constexpr std::uint8_t kNotFound = 0xff;
    static constexpr std::size_t kMaxGroup = 64;
    // A history's suffixes, the node of each the model stores, and the
    // backoff weight gathered before each is tried: the same for every
    // token that extends it, so a hypothesis works them out once.
    struct Context {
        std::array<std::uint64_t, kMaxOrder + 1> keys{};
        std::array<float, kMaxOrder + 1> backoffs{};
        std::array<std::uint32_t, kMaxOrder + 1> nodes{};
        std::uint32_t length = 0;
    };
    // A token's score from a context, and the n-gram it came from: at
    // context.keys[level], none when even the empty history lacks it.
    struct Scored {
        float logProb;
        std::uint8_t level;
        G2pChild child;
    };
    using Scores = std::array<Scored, kMaxGroup>;

    G2pNode nodeAt(std::uint32_t node) const noexcept;
    G2pChild childAt(std::size_t index) const noexcept;
    float backoffOf(std::uint32_t node) const noexcept;
    std::uint32_t nodeOrRoot(std::uint32_t node) const noexcept;
    std::uint32_t orderOf(std::uint32_t token) const noexcept;
    std::pair<std::size_t, std::size_t> childrenOf(std::uint32_t node) const noexcept;
    std::size_t lowerBound(std::size_t begin, std::size_t end, std::uint32_t order) const noexcept;
    std::optional<G2pChild> findChild(std::uint32_t node, std::uint32_t token) const noexcept;
    std::optional<std::uint32_t> nodeOf(State state) const noexcept;
    template <typename StoredAt> Context contextFrom(State state, StoredAt storedAt) const noexcept;
    Context contextOf(State state) const noexcept;
    Context contextAt(State state, std::uint32_t node) const noexcept;
    Step advance(const Context& context, std::uint32_t token) const noexcept;
    State shortestState(State found) const noexcept;
    float endLogProb(const Context& context) const noexcept;
    void scoreLetter(const Context& context, std::uint8_t letter, std::uint8_t nextLetter,
                     Scores& one, Scores& two) const noexcept;
    std::pair<State, std::uint32_t> stateAfter(const Context& context, std::uint32_t token,
                                               const Scored& scored) const noexcept;
    std::optional<std::vector<std::uint32_t>> decode(std::string_view letters) const;
    std::string phonesOf(const std::vector<std::uint32_t>& tokens) const;

    std::span<const unsigned char> m_blob;
    G2pModelHeader m_header{};
    ModelLayout m_layout{};
    std::array<float, kCodebookSize> m_probs{};
    std::array<float, kCodebookSize> m_backoffs{};
    std::vector<G2pToken> m_tokens;
    std::vector<std::uint32_t> m_orderOf; // childOrder of each token
    std::vector<bool> m_primary;          // whether each token places a primary stress
    // Token ids by the letters they spell: [first] for one letter,
    // [first * kLetterCodeCount + second] for two; and each graphone's
    // place in its list, by id - kEndToken - 1.
    std::vector<std::vector<std::uint32_t>> m_oneLetter;
    std::vector<std::vector<std::uint32_t>> m_twoLetters;
    std::vector<std::uint8_t> m_indexInGroup;
    // The empty history's child of each token (token 0 where it has none):
    // every hypothesis backs off to them, so they are read by token.
    std::vector<G2pChild> m_unigrams;
};

// The model built into the program, checked on first use; null if it does
// not load (the caller then falls back to the letter rules).
const G2pModel* builtInModel();

} // namespace sivra::engine::g2p
