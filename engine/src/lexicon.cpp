/*
 * Looks up words in generated constant tables: a hash table for plain entries and a sorted array
 * for numbered variants. The views handed out point into the shared text block kLexiconText, so a
 * lookup copies no text.
 */
#include "sivra/engine/lexicon.h"

#include "sivra/engine/lexicon_format.h"

#include <algorithm>
#include <tuple>

namespace sivra::engine::lexicon {
namespace {

using namespace generated;

std::string_view keyOf(const LexiconRecord& r) noexcept {
    return {kLexiconText + r.keyOffset, r.keyLength};
}

std::string_view valueOf(const LexiconRecord& r) noexcept {
    return {kLexiconText + r.valueOffset, r.valueLength};
}

} // namespace

std::optional<std::string_view> find(std::string_view key) noexcept {
    if (key.empty() || key.size() > 255)
        return std::nullopt;
    std::uint64_t hash = lexiconHash(key);
    std::uint32_t fingerprint = lexiconFingerprintOf(hash) << kLexiconIndexBits;
    // Probes slot after slot, wrapping round through the mask, until the key or an empty slot
    // turns up. The table must keep an empty slot, or a missing key would loop forever.
    for (std::uint32_t slot = lexiconSlotOf(hash);; slot = (slot + 1) & kLexiconSlotMask) {
        std::uint32_t entry = kLexiconSlots[slot];
        if (entry == 0)
            return std::nullopt;
        // The high bits hold part of the hash, so most other keys are passed over without
        // comparing text.
        if ((entry & ~kLexiconIndexMask) != fingerprint)
            continue;
        // The low bits hold the record's index plus one, which leaves 0 free to mean an empty
        // slot.
        const LexiconRecord& record = kLexiconRecords[(entry & kLexiconIndexMask) - 1];
        if (keyOf(record) == key)
            return valueOf(record);
    }
}

std::optional<std::string_view> pronunciation(std::string_view key, int number) noexcept {
    const LexiconVariantRecord* first = kLexiconVariants;
    const LexiconVariantRecord* last = kLexiconVariants + kLexiconVariantCount;
    // The variants must be sorted by key, then number, the order compared here.
    auto at =
        std::lower_bound(first, last, std::tuple(key, number), [](const auto& r, const auto& k) {
            return std::tuple(std::string_view(kLexiconText + r.keyOffset, r.keyLength),
                              int(r.number)) < k;
        });
    // lower_bound gives the first record not below the one sought, which may be another key or
    // number.
    if (at == last || std::string_view(kLexiconText + at->keyOffset, at->keyLength) != key ||
        at->number != number)
        return std::nullopt;
    return std::string_view(kLexiconText + at->valueOffset, at->valueLength);
}

std::size_t size() noexcept {
    return kLexiconRecordCount;
}

// The index is not checked and must be below size().
Entry entryAt(std::size_t index) noexcept {
    const LexiconRecord& record = kLexiconRecords[index];
    return {keyOf(record), valueOf(record)};
}

} // namespace sivra::engine::lexicon
