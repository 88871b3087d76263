#include "sivra/engine/word_card.h"

#include "sivra/engine/json.h"
#include "sivra/engine/spoken_forms.h"
#include "sivra/engine/transcription.h"

namespace sivra::engine {

WordCard wordCard(std::string_view word) {
    WordCard card;
    card.word = std::string(trimPunctuation(word));
    card.accent = transcriptionOptions().accent;
    card.phonetic = transcribeWord(card.word);
    card.otherPhonetic = transcribeWordIn(
        card.word, card.accent == Accent::American ? Accent::British : Accent::American);
    card.definition = glossary::define(card.word);
    return card;
}

void appendJson(std::string& out, const WordCard& card) {
    auto member = [&out](std::string_view name, std::string_view value) {
        out += out.back() == '{' ? "" : ",";
        appendJsonString(out, name);
        out += ':';
        appendJsonString(out, value);
    };
    out += '{';
    member("word", card.word);
    member("phonetic", card.phonetic);
    member("accent", accentId(card.accent));
    const bool american = card.accent == Accent::American;
    member("us", american ? card.phonetic : card.otherPhonetic);
    member("uk", american ? card.otherPhonetic : card.phonetic);
    if (const auto& d = card.definition) {
        member("headword", d->headword);
        if (d->lemma)
            member("lemma", *d->lemma);
        out += ",\"senses\":[";
        for (std::size_t i = 0; i < d->senses.size(); ++i) {
            out += i == 0 ? "{" : ",{";
            member("pos", glossary::label(d->senses[i].partOfSpeech));
            member("chinese", d->senses[i].chinese);
            member("gloss", d->senses[i].gloss);
            out += '}';
        }
        out += ']';
        member("source", kGlossarySource);
    }
    out += '}';
}

} // namespace sivra::engine
