#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sivra::engine::lexicon {

// The pronunciation lexicon: lower-case English word forms mapped to one IPA
// transcription each (no slashes). It is linked into the program as
// read-only data, so it is complete before the first lookup and safe to read
// from any number of threads.

struct Entry {
    std::string_view key;
    std::string_view value;
};

// Exact, whole-key lookup; no case folding or normalisation.
std::optional<std::string_view> find(std::string_view key) noexcept;

std::size_t size() noexcept;

// The pronunciation numbered `number` (1 for the first) among those the
// source dictionary gives `key`, for words it gives more than one distinct
// pronunciation; none otherwise. find() always answers with number 1.
std::optional<std::string_view> pronunciation(std::string_view key, int number) noexcept;

// Entries in bytewise key order, 0 <= index < size().
Entry entryAt(std::size_t index) noexcept;

} // namespace sivra::engine::lexicon
