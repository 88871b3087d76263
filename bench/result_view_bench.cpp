// How fast a long result reaches the screen: a text of 100,000 words goes
// through layout and the first paint of the popup's result view, and then
// scrolls page by page. Runs offscreen.

#include "sivra/engine/lookup.h"
#include "sivra/ui/result_view.h"

#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

sivra::engine::LookupResult longResult(std::size_t words) {
    // The corpus when there is one, else a made-up mix of known and unknown
    // words; either way `words` tokens.
    std::string text;
    if (std::ifstream in("/tmp/sivra-corpus.txt"); in) {
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    } else {
        for (int i = 0; i < 20000; ++i)
            text += "the quick brown fox jumps over word" + std::to_string(i) + " ";
    }
    sivra::engine::LookupResult result;
    sivra::engine::TokenSplitter splitter(text);
    while (result.words.size() < words) {
        auto piece = splitter.next();
        if (!piece)
            splitter = sivra::engine::TokenSplitter(text);
        else
            result.words.push_back(sivra::engine::annotatePiece(*piece));
    }
    result.translation = "译文";
    return result;
}

void BM_FirstScreenOf100kWords(benchmark::State& state) {
    const auto result = longResult(100000);
    for (auto _ : state) {
        sivra::ui::ResultView view;
        view.resize(440, 260);
        view.setResult(result);
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
    state.counters["words"] = double(result.words.size());
}
BENCHMARK(BM_FirstScreenOf100kWords)->Unit(benchmark::kMillisecond);

void BM_ScrollOnePage(benchmark::State& state) {
    const auto result = longResult(100000);
    sivra::ui::ResultView view;
    view.resize(440, 260);
    view.setResult(result);
    QScrollBar* bar = view.verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(
            bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMicrosecond);

} // namespace
