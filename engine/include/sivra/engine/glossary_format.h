#pragma once

// Layout of the embedded English→Chinese glossary, shared by the build-time
// generator, which writes the tables, and the engine, which reads them in
// place. The tables are offsets into one text blob, so they need no
// relocation and stay on disk until a word is first looked up.

#include <cstddef>
#include <cstdint>

namespace sivra::engine {

// The glossary's parts of speech, as learners' dictionaries label them.
enum class PartOfSpeech : std::uint8_t {
    Noun,
    Verb,
    Adjective,
    Adverb,
    Pronoun,
    Preposition,
    Conjunction,
    Interjection,
    Numeral,
    Determiner,
    Auxiliary,
};
inline constexpr int kPartOfSpeechCount = 11;

// An English headword and its senses: kGlossarySenses[firstSense ...
// firstSense + senseCount), grouped by part of speech, likeliest first.
struct GlossaryHeadwordRecord {
    std::uint32_t keyOffset;
    std::uint32_t firstSense;
    std::uint8_t keyLength;
    std::uint8_t senseCount;
};

// A Chinese word for a headword, with the dictionary sense it was found in
// ("light; ray"), which tells two senses of one headword apart.
struct GlossarySenseRecord {
    std::uint32_t chineseOffset;
    std::uint32_t glossOffset;
    std::uint8_t chineseLength;
    std::uint8_t glossLength;
    std::uint8_t partOfSpeech; // a PartOfSpeech
    // How likely, 0–254, comparable across headwords; 255 for the words
    // written for the glossary, which have no dictionary gloss.
    std::uint8_t strength;
};
inline constexpr std::uint8_t kWrittenSense = 255;

// An irregular form and the headword it is a form of ("mice" → "mouse").
struct GlossaryFormRecord {
    std::uint32_t formOffset;
    std::uint32_t lemmaOffset;
    std::uint8_t formLength;
    std::uint8_t lemmaLength;
    std::uint8_t partOfSpeech;
};

namespace generated {
// Defined in the generated glossary source.
extern const char kGlossaryText[];
extern const GlossaryHeadwordRecord kGlossaryHeadwords[]; // sorted bytewise by key
extern const std::size_t kGlossaryHeadwordCount;
extern const GlossarySenseRecord kGlossarySenses[];
extern const std::size_t kGlossarySenseCount;
extern const GlossaryFormRecord kGlossaryForms[]; // sorted by form, then part of speech
extern const std::size_t kGlossaryFormCount;
} // namespace generated

} // namespace sivra::engine
