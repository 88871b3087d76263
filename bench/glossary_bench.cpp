// The offline glossary on the commonest English words: how many have
// senses, how long a card's senses take, and (with --list) each word's
// first senses for checking by hand.
//
//   glossary_bench WORDS.tsv [COUNT] [--list]
//
// WORDS.tsv is word \t count, commonest first (data/glossary's SUBTLEX-US
// list); the first COUNT (3,000) lower-case words are taken, leaving out
// the pieces of contractions the subtitles' tokeniser split off.

#include "sivra/engine/word_card.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> commonWords(const char* path, std::size_t count) {
    static const std::set<std::string> kFragments{
        "s",    "t",     "ll",   "re",    "ve",     "m",   "d",      "don",
        "didn", "doesn", "isn",  "wasn",  "couldn", "won", "wouldn", "shouldn",
        "aren", "haven", "hasn", "weren", "hadn",   "ain", "o",      "y"};
    std::ifstream in(path);
    std::vector<std::string> words;
    for (std::string line; words.size() < count && std::getline(in, line);) {
        const std::string word = line.substr(0, line.find('\t'));
        const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return c >= 'a' && c <= 'z';
        });
        if (plain && !kFragments.count(word))
            words.push_back(word);
    }
    return words;
}

std::string firstSenses(const sivra::engine::WordCard& card, std::size_t count) {
    std::string text;
    const auto& senses = card.definition->senses;
    for (std::size_t i = 0; i < std::min(count, senses.size()); ++i) {
        if (i > 0)
            text += "；";
        text += std::string(sivra::engine::glossary::label(senses[i].partOfSpeech)) + " ";
        text += senses[i].chinese;
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: glossary_bench WORDS.tsv [COUNT] [--list]\n", stderr);
        return 2;
    }
    const std::size_t count = argc > 2 && argv[2][0] != '-' ? std::stoul(argv[2]) : 3000;
    const bool list = std::strcmp(argv[argc - 1], "--list") == 0;
    const std::vector<std::string> words = commonWords(argv[1], count);
    std::size_t found = 0;
    std::vector<double> micros;
    std::vector<std::string> missing;
    for (const std::string& word : words) {
        const auto start = Clock::now();
        const sivra::engine::WordCard card = sivra::engine::wordCard(word);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (card.definition) {
            ++found;
            if (list)
                std::printf("%s\t%s\t%s\n", word.c_str(), card.definition->headword.c_str(),
                            firstSenses(card, 3).c_str());
        } else {
            missing.push_back(word);
        }
    }
    const double first = micros.front();
    std::sort(micros.begin(), micros.end());
    std::fprintf(stderr,
                 "%zu words: %zu with senses (%.1f %%)\n"
                 "card's senses: first %.0f us (cold), median %.1f us, max %.0f us\n",
                 words.size(), found, 100.0 * double(found) / double(words.size()), first,
                 micros[micros.size() / 2], micros.back());
    std::fputs("without senses:", stderr);
    for (const std::string& word : missing)
        std::fprintf(stderr, " %s", word.c_str());
    std::fputs("\n", stderr);
    return 0;
}
