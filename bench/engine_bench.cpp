// Engine throughput. The text comes from SIVRA_BENCH_TEXT, or
// /tmp/sivra-corpus.txt written by bench/make-corpus.sh.

#include "sivra/engine/annotate.h"
#include "sivra/engine/lexicon.h"
#include "sivra/engine/transcription.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string& corpus() {
    static const std::string text = [] {
        const char* path = std::getenv("SIVRA_BENCH_TEXT");
        std::ifstream in(path ? path : "/tmp/sivra-corpus.txt", std::ios::binary);
        if (!in) {
            std::cerr << "no corpus: run bench/make-corpus.sh or set SIVRA_BENCH_TEXT\n";
            std::exit(1);
        }
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    return text;
}

std::vector<std::string> corpusWords() {
    std::vector<std::string> words;
    sivra::engine::TokenSplitter splitter(corpus());
    while (auto piece = splitter.next()) {
        words.emplace_back(*piece);
        if (words.size() == 100000)
            break;
    }
    return words;
}

void BM_AnnotateText(benchmark::State& state) {
    const std::string& text = corpus();
    std::size_t tokens = 0;
    for (auto _ : state) {
        auto result = sivra::engine::annotateText(text);
        tokens += result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
    state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnnotateText)->Unit(benchmark::kMillisecond);

// The same work without keeping the tokens: what a streaming caller such as
// sivra-ipa --jsonl pays.
void BM_AnnotatePieces(benchmark::State& state) {
    const std::string& text = corpus();
    std::size_t tokens = 0;
    for (auto _ : state) {
        sivra::engine::TokenSplitter splitter(text);
        while (auto piece = splitter.next()) {
            auto token = sivra::engine::annotatePiece(*piece);
            benchmark::DoNotOptimize(token);
            ++tokens;
        }
    }
    state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnnotatePieces)->Unit(benchmark::kMillisecond);

void BM_SplitOnly(benchmark::State& state) {
    const std::string& text = corpus();
    std::size_t tokens = 0;
    for (auto _ : state) {
        sivra::engine::TokenSplitter splitter(text);
        while (splitter.next())
            ++tokens;
    }
    state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SplitOnly)->Unit(benchmark::kMillisecond);

void BM_LexiconFind(benchmark::State& state) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < sivra::engine::lexicon::size(); i += 97)
        keys.emplace_back(sivra::engine::lexicon::entryAt(i).key);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sivra::engine::lexicon::find(keys[i]));
        i = i + 1 == keys.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LexiconFind);

void BM_TranscribeWord(benchmark::State& state) {
    static const auto words = corpusWords();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sivra::engine::transcribeWord(words[i]));
        i = i + 1 == words.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranscribeWord);

} // namespace

// A long-running process reuses the memory of earlier lookups. glibc would
// instead hand each large token array back to the kernel and fault it in
// afresh on the next iteration, which on a virtual machine costs microseconds
// per page and measures the hypervisor rather than the engine. Keeping freed
// memory in the process shows the steady state; the cold, whole-process case
// is timed with hyperfine on sivra-ipa instead.
int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
