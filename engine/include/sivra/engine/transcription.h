#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sivra::engine {

// "/" + lexicon value + "/" for the word once lower-cased and reduced to the
// key alphabet, or none when that form is not a key.
std::optional<std::string> lookupLexicon(std::string_view word);

// Spelling-based transcription for words the lexicon lacks; "/…/" when the
// word holds no letter. Never none.
std::string transcribeByRules(std::string_view word);

// The lexicon's transcription, else the rules'. Never none.
std::string transcribeWord(std::string_view word);

// transcribeWord for a word already lower-cased and reduced to the key
// alphabet, skipping the normalisation the caller has done.
std::string transcribeCleanWord(std::string_view clean);

} // namespace sivra::engine
