// Build-time trainer: CMU Pronouncing Dictionary -> the learned
// spelling-to-sound model as C++ source (layout in g2p_model_format.h).
//
//   sivra-g2pgen <index.js> <output.cpp> <training-words.txt> [HOLDOUT-FILE]
//
// Words held out of training: every word the evaluation split picks
// (isHeldOut) and every word listed in HOLDOUT-FILE, one per line. The
// words trained on are written to training-words.txt so tests can check
// that none of them is held out.

#include "aligner.h"
#include "cmudict_reader.h"
#include "model_writer.h"
#include "ngram.h"
#include "sivra/engine/g2p_model_format.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

namespace {

using namespace sivra::engine::g2p;
using sivra::g2pgen::TrainingWord;

constexpr const char* kTool = "sivra-g2pgen";

// "AH0" is looked up as "AH" with stress 0. A vowel must carry a stress digit and a consonant must
// not, so a vowel without one or a consonant with one ends the run just as an unknown name does.
std::uint8_t phoneCode(std::string_view arpa) {
    int stress = -1;
    if (!arpa.empty() && arpa.back() >= '0' && arpa.back() <= '2') {
        stress = arpa.back() - '0';
        arpa.remove_suffix(1);
    }
    for (std::size_t i = 0; i < kVowels.size(); ++i)
        if (kVowels[i] == arpa && stress >= 0)
            return vowelCode(i, stress);
    for (std::size_t i = 0; i < kConsonants.size(); ++i)
        if (kConsonants[i] == arpa && stress < 0)
            return consonantCode(i);
    sivra::tools::fail(kTool, "unknown phone " + std::string(arpa));
}

std::optional<TrainingWord> trainingWord(const std::string& word, const std::string& phones) {
    TrainingWord w{word, {}, {}};
    for (char c : word) {
        std::uint8_t code = letterCode(c);
        if (code == 0)
            return std::nullopt; // abbreviations and compounds stay with the lexicon
        w.letters.push_back(code);
    }
    std::istringstream in(phones);
    for (std::string p; in >> p;)
        w.phones.push_back(phoneCode(p));
    // With no phones the aligner would still find a path of silent steps and count every letter of
    // the word as soundless.
    if (w.phones.empty())
        return std::nullopt;
    return w;
}

// Lines are lower-cased like the dictionary's headwords, since main compares the two by exact
// match. Carriage returns are stripped so that a list with Windows line ends matches too.
std::set<std::string> readWordList(const char* path) {
    std::set<std::string> words;
    std::ifstream in(path);
    if (!in)
        sivra::tools::fail(kTool, std::string("cannot open ") + path);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        std::transform(line.begin(), line.end(), line.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        if (!line.empty())
            words.insert(line);
    }
    return words;
}

// Graphones become token ids from 3 on, the most frequent first.
struct Tokens {
    // Indexed by token id; idOfDense is the way back from a dense graphone index to that id.
    std::vector<G2pToken> table;
    std::unordered_map<std::uint32_t, std::uint32_t> idOfDense;
};

Tokens assignTokens(const std::vector<std::vector<std::uint32_t>>& sequences) {
    std::unordered_map<std::uint32_t, std::size_t> frequency;
    for (const auto& s : sequences)
        for (auto g : s)
            ++frequency[g];
    std::vector<std::pair<std::size_t, std::uint32_t>> byFrequency;
    for (auto [g, f] : frequency)
        byFrequency.emplace_back(f, g);
    // Equal frequencies are ordered by the larger dense index, so ids do not depend on the hash
    // map's iteration order. If graphone 2 occurs eight times and 7 and 9 five times each, then 2
    // gets id 3, 9 gets id 4 and 7 gets id 5.
    std::sort(byFrequency.begin(), byFrequency.end(), std::greater<>());
    Tokens tokens;
    // Blank entries fill ids 0 to 2. A graphone must not get id 0, because the model writer finds
    // an n-gram's length by shifting its key until it is zero.
    tokens.table.resize(3, G2pToken{{0, 0}, {0, 0}});
    for (auto [f, g] : byFrequency) {
        auto graphone = sivra::g2pgen::graphoneAt(g);
        tokens.idOfDense[g] = static_cast<std::uint32_t>(tokens.table.size());
        tokens.table.push_back(
            {{graphone.letter1, graphone.letter2}, {graphone.phone1, graphone.phone2}});
    }
    return tokens;
}

void writeFile(const char* path, const std::string& content) {
    // Binary mode keeps line ends as they are on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file)
        sivra::tools::fail(kTool, std::string("cannot write ") + path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::cerr
            << "usage: sivra-g2pgen <index.js> <output.cpp> <training-words.txt> [HOLDOUT-FILE]\n";
        return 2;
    }
    std::set<std::string> listed;
    // An empty fifth argument counts as no holdout file.
    if (argc == 5 && argv[4][0] != '\0')
        listed = readWordList(argv[4]);

    std::vector<TrainingWord> words;
    // The map is walked in sorted order, so the training order does not depend on the order of the
    // dictionary file.
    for (const auto& [word, headword] : sivra::tools::readHeadwords(argv[1], kTool)) {
        if (isHeldOut(word) || listed.count(word))
            continue;
        if (auto w = trainingWord(word, headword.phones))
            words.push_back(std::move(*w));
    }
    auto alignment = sivra::g2pgen::alignWords(words, 10);
    Tokens tokens = assignTokens(alignment.sequences);
    std::vector<std::vector<std::uint32_t>> sentences;
    std::string trainedOn;
    // i runs over all words, s only over the aligned ones. With aligned = {true, false, true},
    // words[2] belongs to sequences[1].
    for (std::size_t i = 0, s = 0; i < words.size(); ++i) {
        if (!alignment.aligned[i])
            continue;
        std::vector<std::uint32_t> ids;
        for (auto g : alignment.sequences[s++])
            ids.push_back(tokens.idOfDense.at(g));
        sentences.push_back(std::move(ids));
        trainedOn += words[i].spelling + '\n';
    }

    sivra::g2pgen::NGramOptions options;
    options.order = 5;
    options.tokenCount = static_cast<std::uint32_t>(tokens.table.size());
    // The width of the largest id, not of the count: 1000 tokens have ids up to 999 and need 10
    // bits. Five tokens of 10 bits take 50 of a key's 64; 12 bits still fit with 60, but 13 would
    // need 65, so the limit is 4096 tokens.
    options.bits = std::max<std::uint32_t>(1, std::bit_width(options.tokenCount - 1));
    if (options.bits * options.order > 64)
        sivra::tools::fail(kTool, "too many graphones for 64-bit keys");
    auto model = sivra::g2pgen::trainKneserNey(sentences, options);
    // The table must be the one the sentences were numbered with, since the model's n-grams refer
    // to graphones by id alone.
    std::string blob = sivra::g2pgen::packModel(model, tokens.table);
    std::cerr << kTool << ": " << sentences.size() << " words, " << tokens.table.size()
              << " tokens, " << model.entries.size() << " n-grams, " << blob.size() << " bytes\n";
    // Both outputs are written last, so a run stopped by an earlier failure leaves existing files
    // as they were.
    writeFile(argv[2], sivra::g2pgen::modelSource(blob));
    writeFile(argv[3], trainedOn);
    return 0;
}
