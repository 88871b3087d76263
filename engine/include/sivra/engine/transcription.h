#pragma once

#include "sivra/engine/accent.h"

#include <optional>
#include <string>
#include <string_view>

namespace sivra::engine {

// Where the transcription of a word the lexicon lacks comes from.
enum class UnknownWords {
    Model, // the learned spelling-to-sound model; the rules where it cannot spell
    Rules, // the letter rules alone, with the lexicon looked up by `clean` only
};

struct TranscriptionOptions {
    UnknownWords unknownWords = UnknownWords::Model;
    // Off only to measure the fallback on words the lexicon holds.
    bool useLexicon = true;
    // Every reading in this accent: the lexicon's American, or British
    // made from it (see accent.h).
    Accent accent = Accent::American;
};

// `ipa` of the word `spelling` in the accent in force.
std::string inAccent(std::string ipa, std::string_view spelling);

// Process-wide, set once at start from the settings or the command line;
// safe to read from any thread.
void setTranscriptionOptions(const TranscriptionOptions& options) noexcept;
TranscriptionOptions transcriptionOptions() noexcept;

// "/" + lexicon value + "/" for the word once lower-cased and reduced to the
// key alphabet, or none when that form is not a key.
std::optional<std::string> lookupLexicon(std::string_view word);

// Spelling-based transcription for words the lexicon lacks; "/…/" when the
// word holds no letter. Never none.
std::string transcribeByRules(std::string_view word);

// The transcription of a word as written: the lexicon's when it holds the
// word, else the learned model's (or the rules'). Never none.
std::string transcribeWord(std::string_view word);

// transcribeWord in a given accent, whatever the one in force.
std::string transcribeWordIn(std::string_view word, Accent accent);

// transcribeWord for a word whose `clean` form (lower-cased, key alphabet)
// the caller has already made from `raw`.
std::string transcribeToken(std::string_view raw, std::string_view clean);

} // namespace sivra::engine
