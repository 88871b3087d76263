#pragma once

// Layout of the learned spelling-to-sound model. Shared by the build-time
// trainer, which writes it, and the engine, which reads it in place.
//
// The model is a joint-sequence ("graphone") n-gram: a word is spelled as a
// sequence of tokens, each pairing one or two letters with zero to two
// phones, and the n-gram gives the probability of the sequence. Probabilities
// are stored in backoff form: for each stored n-gram a log-probability and,
// when it is also a context, a backoff weight.
//
// Blob, all integers little-endian:
//   G2pModelHeader
//   G2pToken[tokenCount]          token 0 unused, kBeginToken, kEndToken, graphones
//   padding to 8 bytes
//   float probCodebook[256], float backoffCodebook[256]   natural logarithms
//   G2pNode nodes[nodeCount + 1]  node 0 the empty history, one past the last
//                                 marking where the last node's children end
//   G2pChild children[childCount]
//
// The n-grams form a tree: a node is a history the model stores (an n-gram
// shorter than its order), and its children are the n-grams that extend it
// by one token. The decoder extends a history by every token a letter
// starts, so it reads those n-grams side by side instead of looking each up.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sivra::engine::g2p {

inline constexpr std::array<char, 8> kModelMagic{'S', 'I', 'V', 'R', 'A', 'G', '2', 'P'};
inline constexpr std::uint32_t kModelVersion = 2;
inline constexpr std::size_t kCodebookSize = 256;

struct G2pModelHeader {
    std::array<char, 8> magic;
    std::uint32_t version;
    std::uint32_t order;        // n of the n-gram, 1..kMaxOrder
    std::uint32_t bitsPerToken; // width of one token id inside a key
    std::uint32_t tokenCount;
    std::uint32_t nodeCount;  // with the empty history; below 1 << 28
    std::uint32_t childCount; // below 1 << 24
};
static_assert(sizeof(G2pModelHeader) == 32);

inline constexpr std::uint32_t kMaxOrder = 8;

inline constexpr std::uint32_t kBeginToken = 1;
inline constexpr std::uint32_t kEndToken = 2;

// Letter codes: 0 none, 1..26 a..z, 27 apostrophe.
inline constexpr std::uint8_t kLetterCodeCount = 28;

constexpr std::uint8_t letterCode(char c) noexcept {
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint8_t>(c - 'a' + 1);
    return c == '\'' ? 27 : 0;
}

// Phone codes: 0 none, then the ARPAbet phones below; vowels carry a stress
// digit (0 none, 1 primary, 2 secondary) and take three codes each.
inline constexpr std::array<std::string_view, 15> kVowels{
    "AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER", "EY", "IH", "IY", "OW", "OY", "UH", "UW"};
inline constexpr std::array<std::string_view, 24> kConsonants{
    "B",  "CH", "D", "DH", "F",  "G", "HH", "JH", "K", "L", "M", "N",
    "NG", "P",  "R", "S",  "SH", "T", "TH", "V",  "W", "Y", "Z", "ZH"};
inline constexpr std::uint8_t kPhoneCodeCount = 1 + kVowels.size() * 3 + kConsonants.size();

constexpr std::uint8_t vowelCode(std::size_t vowel, int stress) noexcept {
    return static_cast<std::uint8_t>(1 + vowel * 3 + static_cast<std::size_t>(stress));
}
constexpr std::uint8_t consonantCode(std::size_t consonant) noexcept {
    return static_cast<std::uint8_t>(1 + kVowels.size() * 3 + consonant);
}
constexpr bool isPrimaryStress(std::uint8_t phone) noexcept {
    return phone >= 1 && phone <= kVowels.size() * 3 && (phone - 1) % 3 == 1;
}

struct G2pToken {
    std::array<std::uint8_t, 2> letters; // second 0 for a one-letter token
    std::array<std::uint8_t, 2> phones;  // 0 for none; phones[1] 0 when one phone
};
static_assert(sizeof(G2pToken) == 4);

// A stored history. Its children are children[firstChild, the next node's
// firstChild), in childOrder.
struct G2pNode {
    std::uint32_t firstChild; // the low 24 bits; the history's backoff code above
    std::uint32_t suffix;     // its longest stored proper suffix: node | length << 28
};
static_assert(sizeof(G2pNode) == 8);

// An n-gram: its context's node extended by `token`.
struct G2pChild {
    std::uint16_t token;
    std::uint8_t probCode;
    // The history after the token, as the decoder keeps it: the n-gram, or
    // when it is as long as the model's order its longest stored suffix.
    std::uint8_t nextLength;
    std::uint32_t next; // that history's node
};
static_assert(sizeof(G2pChild) == 8);

inline constexpr std::uint32_t kFirstChildMask = (std::uint32_t{1} << 24) - 1;
inline constexpr std::uint32_t kSuffixNodeMask = (std::uint32_t{1} << 28) - 1;

// The order of a node's children: by the letters the token spells, one
// letter before two, then by token; tokens that spell no letter last.
constexpr std::uint32_t childOrder(const G2pToken& t, std::uint32_t id) noexcept {
    const std::uint32_t group =
        id <= kEndToken ? 0xffffu : t.letters[0] * kLetterCodeCount + t.letters[1];
    return group << 16 | id;
}

constexpr std::size_t paddedTo8(std::size_t n) noexcept {
    return (n + 7) & ~std::size_t{7};
}

// Byte offsets of the blob's parts; the trainer and the reader agree on them
// through this one function.
struct ModelLayout {
    std::size_t tokens;
    std::size_t codebooks;
    std::size_t nodes;
    std::size_t children;
    std::size_t total;
};

constexpr ModelLayout modelLayout(std::uint32_t tokenCount, std::uint32_t nodeCount,
                                  std::uint32_t childCount) noexcept {
    ModelLayout l{};
    l.tokens = sizeof(G2pModelHeader);
    l.codebooks = paddedTo8(l.tokens + std::size_t{tokenCount} * sizeof(G2pToken));
    l.nodes = l.codebooks + 2 * kCodebookSize * sizeof(float);
    l.children = l.nodes + (std::size_t{nodeCount} + 1) * sizeof(G2pNode);
    l.total = l.children + std::size_t{childCount} * sizeof(G2pChild);
    return l;
}

// An n-gram's key holds its token ids oldest first from the low bits, so the
// key of a history without its oldest token is the key shifted right.
constexpr std::uint64_t extendKey(std::uint64_t key, std::uint32_t length, std::uint32_t token,
                                  std::uint32_t bits) noexcept {
    return key | (std::uint64_t{token} << (bits * length));
}

// FNV-1a, 32 bits, over the word's bytes: the held-out split of evaluation.
constexpr std::uint32_t fnv1a32(std::string_view text) noexcept {
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

constexpr bool isHeldOut(std::string_view word) noexcept {
    return fnv1a32(word) % 20 == 0;
}

namespace generated {
// Defined in the generated model source.
extern const unsigned char kG2pModel[];
extern const std::size_t kG2pModelSize;
} // namespace generated

} // namespace sivra::engine::g2p
