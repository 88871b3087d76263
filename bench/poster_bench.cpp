// The poster of a full result: 45 words and a three-line Chinese
// translation, through layout, drawing and PNG encoding. Runs offscreen.

#include "sivra/engine/annotate.h"
#include "sivra/ui/poster.h"

#include <benchmark/benchmark.h>

namespace {

sivra::engine::LookupResult fullPoster() {
    sivra::engine::LookupResult result;
    const std::string text = "the quick brown fox jumps over the lazy dog while phonetic "
                             "transcriptions appear above every single word ";
    sivra::engine::TokenSplitter splitter(text);
    // The text has 17 words, so 45 take two full passes and 11 words of a third. At the end of the
    // text next() gives none, and a fresh splitter starts again from the first word.
    while (result.words.size() < 45) {
        auto piece = splitter.next();
        if (!piece)
            splitter = sivra::engine::TokenSplitter(text);
        else
            result.words.push_back(sivra::engine::annotatePiece(*piece));
    }
    std::string translation;
    for (int i = 0; i < 60; ++i)
        translation += "敏捷的棕色狐狸";
    // Each of these characters takes 3 bytes in UTF-8, so 180 bytes are 60 whole characters; a
    // length not divisible by 3 would cut one in half.
    result.translation = translation.substr(0, 3 * 60); // 60 characters: three lines
    return result;
}

void BM_PosterLayout(benchmark::State& state) {
    const auto result = fullPoster();
    for (auto _ : state)
        benchmark::DoNotOptimize(sivra::ui::layoutPoster(result));
}
BENCHMARK(BM_PosterLayout)->Unit(benchmark::kMicrosecond);

void BM_PosterPng(benchmark::State& state) {
    const auto result = fullPoster();
    // Checked once, outside the timed loop; after SkipWithError the loop below runs no iterations,
    // so no time is reported for a poster of another shape.
    if (sivra::ui::layoutPoster(result).translationLines.size() != 3)
        state.SkipWithError("expected a three-line translation");
    for (auto _ : state)
        benchmark::DoNotOptimize(sivra::ui::posterPng(result));
}
BENCHMARK(BM_PosterPng)->Unit(benchmark::kMillisecond);

} // namespace
