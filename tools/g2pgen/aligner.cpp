/*
 * Learns by expectation maximisation which letters go with which phones, then cuts each word into
 * its most likely pieces. A graphone is handled as one dense number, so probabilities and expected
 * counts are flat arrays indexed by it. Each round of alignWords lets addExpectedCounts gather
 * counts over the words and turns them into new probabilities; bestPath then works from their
 * logarithms. Both walk the same grid, where cell (i, j) means that i letters and j phones are
 * used up.
 */
#include "aligner.h"

#include "sivra/engine/g2p_model_format.h"

#include <cmath>
#include <limits>

namespace sivra::g2pgen {

using engine::g2p::kLetterCodeCount;
using engine::g2p::kPhoneCodeCount;

// A mixed-radix number with letter1 as the highest digit and phone2 as the lowest. Codes must stay
// below their counts, or two graphones would share an index. graphoneAt undoes it digit by digit,
// so the two must change together.
std::uint32_t denseIndex(const Graphone& g) {
    std::uint32_t letters = g.letter1 * kLetterCodeCount + g.letter2;
    std::uint32_t phones = g.phone1 * kPhoneCodeCount + g.phone2;
    return letters * kPhoneCodeCount * kPhoneCodeCount + phones;
}

Graphone graphoneAt(std::uint32_t index) {
    std::uint32_t phonePairs = kPhoneCodeCount * kPhoneCodeCount;
    std::uint32_t letters = index / phonePairs, phones = index % phonePairs;
    return {static_cast<std::uint8_t>(letters / kLetterCodeCount),
            static_cast<std::uint8_t>(letters % kLetterCodeCount),
            static_cast<std::uint8_t>(phones / kPhoneCodeCount),
            static_cast<std::uint8_t>(phones % kPhoneCodeCount)};
}

std::uint32_t denseGraphoneCount() {
    return kLetterCodeCount * kLetterCodeCount * kPhoneCodeCount * kPhoneCodeCount;
}

namespace {

struct Step {
    int letters;
    int phones;
};
// Every step uses at least one letter, so a path always moves to a later row and both passes can
// fill the grid row by row. It also means a word with more than two phones per letter, such as one
// letter with three phones, has no path.
constexpr Step kSteps[] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}};

// Call only after fits has accepted the step, as this reads the second letter or phone without a
// check. Code 0 marks an unused place.
std::uint32_t stepIndex(const TrainingWord& w, std::size_t i, std::size_t j, Step s) {
    Graphone g{w.letters[i], s.letters == 2 ? w.letters[i + 1] : std::uint8_t{0},
               s.phones >= 1 ? w.phones[j] : std::uint8_t{0},
               s.phones == 2 ? w.phones[j + 1] : std::uint8_t{0}};
    return denseIndex(g);
}

bool fits(const TrainingWord& w, std::size_t i, std::size_t j, Step s) {
    return i + s.letters <= w.letters.size() && j + s.phones <= w.phones.size();
}

// Forward-backward over the letter x phone grid of one word, adding each
// step's posterior to `counts`. Returns false when the word has no path.
bool addExpectedCounts(const TrainingWord& w, const std::vector<double>& prob,
                       std::vector<double>& counts, std::vector<double>& alpha,
                       std::vector<double>& beta) {
    std::size_t n = w.letters.size(), m = w.phones.size(), width = m + 1;
    alpha.assign((n + 1) * width, 0.0);
    beta.assign((n + 1) * width, 0.0);
    // alpha holds the summed probability of all ways to reach a cell from the start, beta of all
    // ways to get from it to the end.
    alpha[0] = 1.0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j <= m; ++j) {
            double a = alpha[i * width + j];
            if (a == 0.0)
                continue;
            for (Step s : kSteps)
                if (fits(w, i, j, s))
                    alpha[(i + s.letters) * width + j + s.phones] +=
                        a * prob[stepIndex(w, i, j, s)];
        }
    double total = alpha[n * width + m];
    // Nothing has been added to counts yet, so a word without a path, or one whose total
    // underflowed to zero, leaves them untouched.
    if (!(total > 0.0) || !std::isfinite(total))
        return false;
    beta[n * width + m] = 1.0;
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m + 1; j-- > 0;) {
            double b = 0.0;
            for (Step s : kSteps) {
                if (!fits(w, i, j, s))
                    continue;
                double p = prob[stepIndex(w, i, j, s)];
                double after = beta[(i + s.letters) * width + j + s.phones];
                b += p * after;
                // The share of the word's total probability that runs through this step. With two
                // segmentations at 0.03 and 0.01, a step found only in the first gets 0.03 / 0.04
                // = 0.75.
                double posterior = alpha[i * width + j] * p * after / total;
                if (posterior > 0.0)
                    counts[stepIndex(w, i, j, s)] += posterior;
            }
            beta[i * width + j] = b;
        }
    return true;
}

// The most likely segmentation, each step's log-probability weighted by its
// length so that long steps must earn their place.
std::vector<std::uint32_t> bestPath(const TrainingWord& w, const std::vector<double>& logProb) {
    std::size_t n = w.letters.size(), m = w.phones.size(), width = m + 1;
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    std::vector<double> score((n + 1) * width, kNone);
    std::vector<int> from((n + 1) * width, -1);
    score[0] = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j <= m; ++j) {
            double here = score[i * width + j];
            if (here == kNone)
                continue;
            for (int k = 0; k < int(std::size(kSteps)); ++k) {
                Step s = kSteps[k];
                if (!fits(w, i, j, s))
                    continue;
                double lp = logProb[stepIndex(w, i, j, s)];
                if (lp == kNone)
                    continue;
                // A two-letter, one-phone step at -5 scores -15, while a {1, 1} and a {1, 0} step
                // at -3 each score -6 and -3, so the pair wins with -9. Unweighted, the long step
                // would have won with -5 against -6.
                double candidate = here + lp * (s.letters + s.phones);
                std::size_t to = (i + s.letters) * width + j + s.phones;
                if (candidate > score[to]) {
                    score[to] = candidate;
                    from[to] = k;
                }
            }
        }
    std::vector<std::uint32_t> path;
    if (score[n * width + m] == kNone)
        return path;
    // Walks back from the end cell, which is known to be reached, so each from entry on the way is
    // set. The indices go down before stepIndex because it wants the cell where the step began.
    for (std::size_t i = n, j = m; i > 0 || j > 0;) {
        Step s = kSteps[from[i * width + j]];
        i -= s.letters;
        j -= s.phones;
        path.push_back(stepIndex(w, i, j, s));
    }
    return {path.rbegin(), path.rend()};
}

std::vector<double> initialProbabilities() {
    std::vector<double> prob(denseGraphoneCount(), 1.0);
    // Letters that make no sound exist (the e of "fine"), but a start that
    // favours them would let EM explain whole words as silence.
    for (std::uint32_t i = 0; i < prob.size(); ++i)
        if (graphoneAt(i).phone1 == 0)
            prob[i] = 1e-6;
    return prob;
}

} // namespace

Alignment alignWords(const std::vector<TrainingWord>& words, int iterations) {
    std::vector<double> prob = initialProbabilities();
    std::vector<double> counts(prob.size()), alpha, beta;
    for (int it = 0; it < iterations; ++it) {
        std::fill(counts.begin(), counts.end(), 0.0);
        for (const auto& w : words)
            addExpectedCounts(w, prob, counts, alpha, beta);
        double sum = 0.0;
        for (double c : counts)
            sum += c;
        for (std::size_t g = 0; g < prob.size(); ++g)
            prob[g] = counts[g] / sum;
    }
    std::vector<double> logProb(prob.size());
    // Minus infinity is what bestPath tests for to skip a graphone that has no probability left.
    for (std::size_t g = 0; g < prob.size(); ++g)
        logProb[g] = prob[g] > 0.0 ? std::log(prob[g]) : -std::numeric_limits<double>::infinity();
    Alignment result;
    for (const auto& w : words) {
        auto path = bestPath(w, logProb);
        // aligned gets one entry per input word but sequences only one per aligned word, so the
        // two cannot share an index.
        result.aligned.push_back(!path.empty());
        if (!path.empty())
            result.sequences.push_back(std::move(path));
    }
    return result;
}

} // namespace sivra::g2pgen
