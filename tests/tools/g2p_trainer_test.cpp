/*
 * Trains small models from toy data and checks that they hold together. One half builds n-gram
 * models from fixed token sentences and sums their probabilities through backoffProb, which walks
 * from a long context to shorter ones. The other half aligns spelled words with phone codes and
 * rebuilds both sides from the resulting graphones. The n-gram tests share the key layout: the
 * first token sits in the lowest bits and each later one above it.
 */
#include "aligner.h"
#include "ngram.h"
#include "sivra/engine/g2p_model_format.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sivra::g2pgen;
using sivra::engine::g2p::extendKey;

namespace {

// Probability of `w` after `context` in the backoff form, as a decoder
// computes it.
double backoffProb(const NGramModel& m, std::uint64_t context, std::uint32_t length,
                   std::uint32_t w, std::uint32_t tokenCount) {
    // Each failed lookup multiplies in the backoff weight of the context being left; a context
    // that is not stored counts as weight 1.
    double weight = 1.0;
    for (;;) {
        auto it = m.entries.find(extendKey(context, length, w, m.bits));
        if (it != m.entries.end())
            return weight * std::exp(it->second.logProb);
        // With no context left, the rest is spread evenly over the tokens that can follow: 8 - 2 =
        // 6, since 0 is unused and begin is never predicted.
        if (length == 0)
            return weight / double(tokenCount - 2);
        if (auto c = m.entries.find(context); c != m.entries.end())
            weight *= std::exp(c->second.logBackoff);
        // The oldest token is in the low bits, so the shift forgets it: {3, 4} becomes {4}.
        context >>= m.bits;
        --length;
    }
}

// Counts the tokens packed in a key. This works because token 0 is unused, so no token can vanish
// as leading zero bits; key 0 is the empty context.
std::uint32_t lengthOf(std::uint64_t key, std::uint32_t bits) {
    std::uint32_t n = 0;
    for (; key != 0; key >>= bits)
        ++n;
    return n;
}

const std::vector<std::vector<std::uint32_t>> kSentences = {
    {3, 4, 5}, {3, 4, 6}, {3, 5, 5, 4}, {6, 3}, {4, 4, 4, 3, 5}, {5}, {3, 4, 5}, {7, 3, 4},
};
constexpr std::uint32_t kTokens = 8; // 0 unused, 1 begin, 2 end, 3..7

class KneserNey : public testing::TestWithParam<double> {};

// Every context's distribution over the tokens that can follow sums to one,
// with every n-gram kept and after pruning has removed some.
TEST_P(KneserNey, EveryContextSumsToOne) {
    NGramOptions options{3, 3, kTokens, GetParam()};
    NGramModel model = trainKneserNey(kSentences, options);
    ASSERT_FALSE(model.entries.empty());
    int contexts = 0;
    for (const auto& [key, entry] : model.entries) {
        std::uint32_t length = lengthOf(key, model.bits);
        // An n-gram of full order is never extended, so it is no context to sum over.
        if (length >= options.order)
            continue;
        double sum = 0;
        for (std::uint32_t w = 2; w < kTokens; ++w)
            sum += backoffProb(model, key, length, w, kTokens);
        EXPECT_NEAR(sum, 1.0, 1e-9) << "context " << key;
        ++contexts;
    }
    // Keeps the test from passing on a model with hardly any contexts to check.
    EXPECT_GT(contexts, 5);
    double rootSum = 0;
    for (std::uint32_t w = 2; w < kTokens; ++w)
        rootSum += backoffProb(model, 0, 0, w, kTokens);
    EXPECT_NEAR(rootSum, 1.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPruning, KneserNey, testing::Values(0.0, 1.0));

TEST(KneserNeyPruning, KeepsTheContextsOfKeptNGrams) {
    NGramModel model = trainKneserNey(kSentences, {3, 3, kTokens, 1.0});
    NGramModel full = trainKneserNey(kSentences, {3, 3, kTokens, 0.0});
    EXPECT_LT(model.entries.size(), full.entries.size());
    for (const auto& [key, entry] : model.entries) {
        std::uint32_t length = lengthOf(key, model.bits);
        if (length > 1) {
            // The mask clears the newest token and keeps the older ones: for {3, 4, 5} it leaves
            // {3, 4}. That entry must survive pruning because its backoff weight is needed there.
            std::uint64_t context = key & ((std::uint64_t{1} << (model.bits * (length - 1))) - 1);
            EXPECT_TRUE(model.entries.count(context)) << key;
        }
    }
}

// Fills the letter codes from the spelling, one per character, so the two cannot disagree.
TrainingWord word(const char* spelling, std::vector<std::uint8_t> phones) {
    TrainingWord w{spelling, {}, std::move(phones)};
    for (const char* c = spelling; *c; ++c)
        w.letters.push_back(sivra::engine::g2p::letterCode(*c));
    return w;
}

// Phone codes for the toy words: vowels and consonants of the format.
constexpr std::uint8_t kAe = sivra::engine::g2p::vowelCode(1, 1);
constexpr std::uint8_t kB = sivra::engine::g2p::consonantCode(0);
constexpr std::uint8_t kK = sivra::engine::g2p::consonantCode(8);
constexpr std::uint8_t kS = sivra::engine::g2p::consonantCode(15);

TEST(Aligner, FindsTheObviousSegmentationAndDropsImpossibleWords) {
    std::vector<TrainingWord> words = {
        word("ab", {kAe, kB}),
        word("ba", {kB, kAe}),
        word("bab", {kB, kAe, kB}),
        word("abb", {kAe, kB}),
        word("ax", {kAe, kK, kS}),
        // Six phones cannot come from one letter.
        word("b", {kB, kB, kB, kB, kB, kB}),
    };
    Alignment a = alignWords(words, 10);
    ASSERT_EQ(a.aligned, (std::vector<bool>{true, true, true, true, true, false}));
    auto graphone = [](std::uint32_t index) { return graphoneAt(index); };
    // "ab" is a -> AE1, b -> B.
    ASSERT_EQ(a.sequences[0].size(), 2u);
    EXPECT_EQ(graphone(a.sequences[0][0]).phone1, kAe);
    EXPECT_EQ(graphone(a.sequences[0][1]).phone1, kB);
    // "x" makes two sounds.
    Graphone x = graphone(a.sequences[4][1]);
    EXPECT_EQ(x.phone1, kK);
    EXPECT_EQ(x.phone2, kS);
    // Every alignment spells its word and says its phones, in order.
    for (std::size_t w = 0, s = 0; w < words.size(); ++w) {
        if (!a.aligned[w])
            continue;
        std::vector<std::uint8_t> letters, phones;
        for (auto index : a.sequences[s++]) {
            Graphone g = graphone(index);
            // A zero code marks an empty slot in a graphone and adds nothing to the rebuilt word.
            for (auto l : {g.letter1, g.letter2})
                if (l)
                    letters.push_back(l);
            for (auto p : {g.phone1, g.phone2})
                if (p)
                    phones.push_back(p);
        }
        EXPECT_EQ(letters, words[w].letters) << words[w].spelling;
        EXPECT_EQ(phones, words[w].phones) << words[w].spelling;
    }
}

TEST(Aligner, DenseIndexRoundTrips) {
    // Covers a letter with no phone, two letters with one phone, and one letter with two phones.
    for (Graphone g : {Graphone{1, 0, 0, 0}, Graphone{27, 26, 1, 0}, Graphone{5, 0, kAe, kB}}) {
        Graphone back = graphoneAt(denseIndex(g));
        EXPECT_EQ(std::tie(back.letter1, back.letter2, back.phone1, back.phone2),
                  std::tie(g.letter1, g.letter2, g.phone1, g.phone2));
    }
}

} // namespace
