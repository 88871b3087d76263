#include "define_command.h"

#include "usage.h"

#include "sivra/engine/json.h"
#include "sivra/engine/unicode.h"
#include "sivra/engine/word_card.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace sivra::app {
namespace {

constexpr const char* kUsage = "Usage: sivra define WORD [--json]\n"
                               "\n"
                               "Prints what WORD means in Chinese from the offline glossary:\n"
                               "its headword, reading and senses by part of speech.\n";

// word (headword), reading, then a line of senses for each part of speech.
std::string cardText(const engine::WordCard& card) {
    const engine::glossary::Definition& d = *card.definition;
    std::string text = card.word;
    if (d.headword != d.asked)
        text += " → " + d.headword;
    else if (d.lemma)
        text += " (" + *d.lemma + ")";
    const bool american = card.accent == engine::Accent::American;
    text += "\n" + std::string(american ? "美 " : "英 ") + card.phonetic;
    if (!card.otherPhonetic.empty() && card.otherPhonetic != card.phonetic)
        text += std::string(american ? "  英 " : "  美 ") + card.otherPhonetic;
    text += "\n" + engine::glossary::sensesText(d);
    text += "\nsource: " + std::string(engine::kGlossarySource) + "\n";
    return text;
}

} // namespace

int runDefineCommand(int argc, char** argv) {
    if (asksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string word;
    bool json = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (word.empty())
            word = argv[i];
        else
            return commandUsageError(kUsage, "give one word");
    }
    if (word.empty())
        return commandUsageError(kUsage, "give a word to define");
    if (engine::firstInvalidUtf8(word)) {
        std::fputs("sivra: the word is not valid UTF-8\n", stderr);
        return 2;
    }
    const engine::WordCard card = engine::wordCard(word);
    if (!card.definition) {
        std::fprintf(stderr, "sivra: the offline glossary has no entry for \"%s\"\n",
                     card.word.c_str());
        return 1;
    }
    std::string out;
    if (json) {
        engine::appendJson(out, card);
        out += '\n';
    } else {
        out = cardText(card);
    }
    const bool written =
        std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
    if (!written)
        std::fputs("sivra: cannot write to standard output\n", stderr);
    return written ? 0 : 1;
}

} // namespace sivra::app
