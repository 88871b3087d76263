#pragma once

// Layout of the embedded lexicon. Shared by the build-time generator, which
// writes the tables, and the engine, which reads them in place: nothing is
// parsed or allocated when the program starts.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sivra::engine {

// One lexicon row. Offsets point into the shared text blob; values that
// several keys share are stored once.
struct LexiconRecord {
    std::uint32_t keyOffset;
    std::uint32_t valueOffset;
    std::uint8_t keyLength;
    std::uint8_t valueLength;
};

// One of several pronunciations the source dictionary gives a word, with its
// number there (1 for the first). Only words with more than one distinct
// pronunciation have these rows; they are sorted by key, then number.
struct LexiconVariantRecord {
    std::uint32_t keyOffset;
    std::uint32_t valueOffset;
    std::uint8_t keyLength;
    std::uint8_t valueLength;
    std::uint8_t number;
};

// Open addressing with linear probing. 2^18 slots keep the load under one
// half, so a miss usually ends at the first or second slot.
inline constexpr unsigned kLexiconSlotBits = 18;
inline constexpr std::uint32_t kLexiconSlotCount = 1u << kLexiconSlotBits;
inline constexpr std::uint32_t kLexiconSlotMask = kLexiconSlotCount - 1;

// FNV-1a followed by a multiplicative mix so the top bits, which pick the
// slot, depend on every byte.
constexpr std::uint64_t lexiconHash(std::string_view key) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash * 0x9e3779b97f4a7c15ull;
}

constexpr std::uint32_t lexiconSlotOf(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> (64 - kLexiconSlotBits));
}

// A slot holds the record index + 1 in its low bits (0 marks a free slot) and
// a fingerprint of the key's hash above them, so a probe that meets another
// key is rejected without touching the record or its text.
inline constexpr unsigned kLexiconIndexBits = 17;
inline constexpr std::uint32_t kLexiconIndexMask = (1u << kLexiconIndexBits) - 1;

constexpr std::uint32_t lexiconFingerprintOf(std::uint64_t hash) {
    constexpr unsigned bits = 32 - kLexiconIndexBits;
    return static_cast<std::uint32_t>(hash >> (64 - kLexiconSlotBits - bits)) & ((1u << bits) - 1);
}

constexpr std::uint32_t lexiconSlotValue(std::uint32_t recordIndex, std::uint64_t hash) {
    return (lexiconFingerprintOf(hash) << kLexiconIndexBits) | (recordIndex + 1);
}

namespace generated {
// Defined in the generated lexicon source.
extern const char kLexiconText[];
extern const LexiconRecord kLexiconRecords[]; // sorted bytewise by key
extern const std::size_t kLexiconRecordCount;
extern const std::uint32_t kLexiconSlots[]; // see lexiconSlotValue
extern const LexiconVariantRecord kLexiconVariants[];
extern const std::size_t kLexiconVariantCount;
} // namespace generated

} // namespace sivra::engine
