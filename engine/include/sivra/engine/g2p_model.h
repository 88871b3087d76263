#pragma once

#include "sivra/engine/g2p_model_format.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
    // A history's suffixes and the backoff weight gathered before each is
    // tried: the same for every token that extends it, so a hypothesis
    // works them out once instead of once per token.
    struct Context {
        std::array<std::uint64_t, kMaxOrder + 1> keys{};
        std::array<float, kMaxOrder + 1> backoffs{};
        std::uint32_t length = 0;
        std::uint32_t newest = 0;      // the history's last token, when it has one
        float mostBackoffAbove = 0.0f; // the largest of backoffs[1..length]
    };
    Context contextOf(State state) const noexcept;
    Step advance(const Context& context, std::uint32_t token) const noexcept;
    static float boundFrom(const Context& context, float own,
                           std::optional<float> afterNewest) noexcept;
    float bound(const Context& context, std::uint32_t token) const noexcept;
    void buildIndexes();
    bool keepPairBound(std::uint32_t pair, float prob) noexcept;
    void growPairBounds();
    void buildGroupBounds();
    float groupBound(const Context& context, std::uint8_t letter, bool twoLetters) const noexcept;
    std::optional<float> pairBound(std::uint32_t previous, std::uint32_t token) const noexcept;
    std::optional<std::vector<std::uint32_t>> decode(std::string_view letters) const;
    std::optional<std::size_t> find(std::uint64_t key) const noexcept;
    static std::uint64_t filterBit(std::uint64_t key) noexcept;
    State shortestState(State found) const noexcept;
    std::uint64_t keyAt(std::size_t slot) const noexcept;
    float probAt(std::size_t slot) const noexcept;
    float backoffAt(std::size_t slot) const noexcept;
    std::string phonesOf(const std::vector<std::uint32_t>& tokens) const;

    std::span<const unsigned char> m_blob;
    G2pModelHeader m_header{};
    ModelLayout m_layout{};
    std::uint64_t m_slotMask = 0;
    std::array<float, kCodebookSize> m_probs{};
    std::array<float, kCodebookSize> m_backoffs{};
    std::vector<G2pToken> m_tokens;
    // Token ids by the letters they spell: [first] for one letter,
    // [first * kLetterCodeCount + second] for two.
    std::vector<std::vector<std::uint32_t>> m_oneLetter;
    std::vector<std::vector<std::uint32_t>> m_twoLetters;
    // A bit per stored key's hash (see buildIndexes): 256 KiB, which stays in
    // the processor's cache.
    static constexpr std::uint64_t kFilterBits = std::uint64_t{1} << 21;
    std::vector<std::uint64_t> m_filter;
    // What bounds the score of extending a history by a token: the token's
    // own probability (at least that of an unseen token), and the highest
    // any stored longer n-gram ending in (previous token, token) gives,
    // kept in an open-addressing table by previous << 16 | token.
    std::vector<float> m_unigramProb;
    std::vector<std::uint32_t> m_pairKeys;
    std::vector<float> m_pairProbs;
    // The same, as the most over the tokens of a group: those a letter
    // starts, one letter long ([letter * 2]) or two ([letter * 2 + 1]); the
    // pairs' by previous * kLetterCodeCount * 2 + group.
    std::vector<float> m_groupUnigram;
    std::vector<float> m_groupPair;
};

// The model built into the program, checked on first use; null if it does
// not load (the caller then falls back to the letter rules).
const G2pModel* builtInModel();

} // namespace sivra::engine::g2p
