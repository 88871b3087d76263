// The learned transcription on words it was not trained on: the held-out
// split of the lexicon (every word whose FNV-1a hash is divisible by 20) and
// the words of the SIVRA_G2P_HOLDOUT file, each against its lexicon entry.
// Prints phoneme error rate (stress ignored), word accuracy and placement
// of the primary stress for the model and, for comparison, the letter
// rules; then times the model's loading and decoding.

#include "sivra/engine/g2p_model.h"
#include "sivra/engine/lexicon.h"
#include "sivra/engine/transcription.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace sivra::engine;

struct HeldOutWord {
    std::string word;
    std::string reference; // lexicon IPA, no slashes
};

// Accepts lowercase ASCII letters and apostrophes alone: "don't" passes, "e-mail" and the empty
// key do not.
bool isPlainWord(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(),
                                       [](char c) { return (c >= 'a' && c <= 'z') || c == '\''; });
}

std::vector<HeldOutWord> heldOutWords() {
    // Without a readable file this stays empty and the hash alone selects. The loop below walks
    // the lexicon, not this list, so a word chosen both ways is added once and a listed word with
    // no entry is left out.
    std::set<std::string> listed;
    if (std::ifstream in{SIVRA_G2P_HOLDOUT}; in)
        for (std::string line; std::getline(in, line);)
            listed.insert(line);
    std::vector<HeldOutWord> words;
    for (std::size_t i = 0; i < lexicon::size(); ++i) {
        auto entry = lexicon::entryAt(i);
        if (isPlainWord(entry.key) &&
            (g2p::isHeldOut(entry.key) || listed.count(std::string(entry.key))))
            words.push_back({std::string(entry.key), std::string(entry.value)});
    }
    return words;
}

// IPA units as the lexicon writes them: a long vowel, a diphthong, an
// affricate or an r-coloured vowel is one unit. Stress marks are dropped
// and reported separately as the index of the stressed vowel.
constexpr std::array<std::string_view, 13> kMultiUnits{"ɜːr", "tʃ", "dʒ", "ər", "aɪ", "aʊ", "eɪ",
                                                       "oʊ",  "ɔɪ", "ɑː", "ɔː", "iː", "uː"};
constexpr std::array<std::string_view, 8> kShortVowels{"æ", "ʌ", "ə", "e", "ɪ", "ʊ", "ɒ", "i"};

struct Units {
    // Views into the string given to unitsOf(), which must outlive them.
    std::vector<std::string_view> units;
    // -1 when no vowel carries a primary mark.
    int primaryVowel = -1; // index among the vowels
};

bool isVowel(std::string_view unit) {
    bool multi = std::find(kMultiUnits.begin(), kMultiUnits.end(), unit) != kMultiUnits.end() &&
                 unit != "tʃ" && unit != "dʒ";
    return multi || std::find(kShortVowels.begin(), kShortVowels.end(), unit) != kShortVowels.end();
}

// Splits from the left: "ˈriːdɪŋ" gives r, iː, d, ɪ, ŋ with primaryVowel 0, and "əˈbaʊt" gives
// primaryVowel 1.
Units unitsOf(std::string_view ipa) {
    Units out;
    bool pendingPrimary = false;
    int vowels = 0;
    while (!ipa.empty()) {
        if (ipa.starts_with("ˈ") || ipa.starts_with("ˌ")) {
            // The mark stands before the syllable's consonants, so it is held until the next
            // vowel. A secondary mark clears it.
            pendingPrimary = ipa.starts_with("ˈ");
            // Both marks take two bytes in UTF-8, so one length serves for either.
            ipa.remove_prefix(std::string_view("ˈ").size());
            continue;
        }
        std::size_t length = 0;
        // Tried before single characters, or "aɪ" would count as two units and two vowels.
        for (auto unit : kMultiUnits)
            if (ipa.starts_with(unit)) {
                length = unit.size();
                break;
            }
        if (length == 0) {
            auto lead = static_cast<unsigned char>(ipa[0]);
            // The UTF-8 lead byte tells the length: "æ" starts with 0xC3 and takes two bytes. The
            // clamp below keeps a cut-off character within the text.
            length = lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            length = std::min(length, ipa.size());
        }
        std::string_view unit = ipa.substr(0, length);
        out.units.push_back(unit);
        if (isVowel(unit)) {
            if (pendingPrimary && out.primaryVowel < 0)
                out.primaryVowel = vowels;
            pendingPrimary = false;
            ++vowels;
        }
        ipa.remove_prefix(length);
    }
    return out;
}

// Levenshtein distance over units in a single row: before its update row[j] belongs to the
// previous unit of `a`, while row[j - 1] is already current. "kæt" against "kʌt" costs 1.
std::size_t editDistance(const std::vector<std::string_view>& a,
                         const std::vector<std::string_view>& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old value must be kept before the overwrite, as it is the next column's
            // diagonal.
            std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Brings a transcription into the form of the references: "/kæt/" becomes "kæt". A lone "/" is too
// short to be a pair and stays.
std::string stripSlashes(std::string ipa) {
    if (ipa.size() >= 2 && ipa.front() == '/' && ipa.back() == '/')
        return ipa.substr(1, ipa.size() - 2);
    return ipa;
}

void report(const char* name, const std::vector<HeldOutWord>& words, UnknownWords source) {
    // The options outlive this call, so they apply to each transcribeWord() below and are put back
    // to the defaults after the loop.
    setTranscriptionOptions({source, false});
    std::size_t errors = 0, units = 0, exact = 0, stressRight = 0;
    for (const auto& w : words) {
        Units ref = unitsOf(w.reference);
        // Needs a name of its own, since `hyp` holds views into it.
        std::string hypothesis = stripSlashes(transcribeWord(w.word));
        Units hyp = unitsOf(hypothesis);
        std::size_t e = editDistance(ref.units, hyp.units);
        // Errors and reference units are summed over the whole list before dividing, so long words
        // weigh more: 3 errors in 60 units is 5 %. Extra units count as errors too, so the rate
        // can pass 100 %.
        errors += e;
        units += ref.units.size();
        exact += e == 0;
        // Two words without a primary mark also agree, both being -1.
        stressRight += ref.primaryVowel == hyp.primaryVowel;
    }
    setTranscriptionOptions({});
    double n = double(words.size());
    std::printf("%-6s held-out words %zu: phoneme error rate %.2f %%, words right %.2f %%, "
                "primary stress right %.2f %%\n",
                name, words.size(), 100.0 * double(errors) / double(units),
                100.0 * double(exact) / n, 100.0 * double(stressRight) / n);
}

void reportModel() {
    auto start = std::chrono::steady_clock::now();
    // Loads a separate instance from the embedded bytes, so the time covers a full load whatever
    // has been used before.
    auto model = g2p::G2pModel::load({g2p::generated::kG2pModel, g2p::generated::kG2pModelSize});
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("model: %.2f MB, %s in %.3f ms\n", double(g2p::generated::kG2pModelSize) / 1e6,
                model ? "loaded" : "REFUSED", ms);
}

void BM_ModelTranscribe(benchmark::State& state) {
    // Static because the framework may call this function several times while settling the
    // iteration count; the lexicon is walked once, outside the timed loop.
    static const auto words = heldOutWords();
    const g2p::G2pModel* model = g2p::builtInModel();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->transcribe(words[i].word));
        i = i + 1 == words.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModelTranscribe)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // One list serves both reports, so model and rules are scored on the same words. The reports
    // print before the benchmark arguments are parsed, and so appear even when those are rejected.
    auto words = heldOutWords();
    reportModel();
    report("model", words, UnknownWords::Model);
    report("rules", words, UnknownWords::Rules);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
