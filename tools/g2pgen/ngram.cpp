/*
 * Turns token sentences into a backoff n-gram model. Counting fills the raw tables of every order
 * at once. Then each order, lowest first, has its counts adjusted and discounted and its
 * probabilities mixed with those of the order below. Last, the log-probabilities go into one map,
 * weak n-grams are dropped from it, and the backoff weights are computed from what is left. In a
 * key the oldest token sits in the low bits, so masking yields the history and shifting right
 * drops the oldest token.
 */
#include "ngram.h"

#include "sivra/engine/g2p_model_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

namespace sivra::g2pgen {
namespace {

using engine::g2p::extendKey;
using engine::g2p::kBeginToken;
using engine::g2p::kEndToken;
using Counts = std::unordered_map<std::uint64_t, std::uint32_t>;

// A shift by 64 or more is undefined, so a key that fills the word gets the full mask. With 10
// bits, two tokens give 0xFFFFF and zero tokens give 0.
std::uint64_t lowMask(std::uint32_t tokens, std::uint32_t bits) {
    return tokens * bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (tokens * bits)) - 1;
}

struct ContextStats {
    double total = 0;
    std::array<double, 3> countOfCount{}; // contexts' successors seen once, twice, 3+
    double gamma = 0;
};

struct Order {
    Counts raw;
    Counts adjusted;
    std::array<double, 4> discount{}; // index by min(count, 3)
    std::unordered_map<std::uint64_t, ContextStats> contexts;
    std::unordered_map<std::uint64_t, double> prob;
};

class Trainer {
public:
    Trainer(const NGramOptions& options) : m_opt(options), m_orders(options.order + 1) {}

    NGramModel run(const std::vector<std::vector<std::uint32_t>>& sentences) {
        count(sentences);
        for (std::uint32_t n = 1; n <= m_opt.order; ++n) {
            adjust(n);
            discount(n);
            collectContexts(n);
            interpolate(n);
        }
        // One map can hold the keys of every order because no token has id 0: the last token's
        // bits show how long a key is.
        NGramModel model{m_opt.order, m_opt.bits, {}};
        for (std::uint32_t n = 1; n <= m_opt.order; ++n)
            for (auto [key, p] : m_orders[n].prob)
                model.entries[key] = {std::log(p), 0.0};
        // The begin marker is never predicted but holds its backoff weight.
        model.entries[kBeginToken] = {-99.0, 0.0};
        if (m_opt.pruneThreshold > 0)
            prune(model);
        recomputeBackoffs(model);
        return model;
    }

private:
    std::uint32_t first(std::uint64_t key) const {
        return std::uint32_t(key & lowMask(1, m_opt.bits));
    }
    std::uint64_t history(std::uint64_t key, std::uint32_t n) const {
        return key & lowMask(n - 1, m_opt.bits);
    }
    std::uint32_t last(std::uint64_t key, std::uint32_t n) const {
        return std::uint32_t(key >> (m_opt.bits * (n - 1)));
    }

    void count(const std::vector<std::vector<std::uint32_t>>& sentences) {
        std::vector<std::uint32_t> seq;
        for (const auto& s : sentences) {
            seq.assign(1, kBeginToken);
            seq.insert(seq.end(), s.begin(), s.end());
            seq.push_back(kEndToken);
            for (std::size_t start = 0; start < seq.size(); ++start) {
                std::uint64_t key = 0;
                for (std::uint32_t n = 1; n <= m_opt.order && start + n <= seq.size(); ++n) {
                    key = extendKey(key, n - 1, seq[start + n - 1], m_opt.bits);
                    ++m_orders[n].raw[key];
                }
            }
        }
        m_orders[1].raw.erase(kBeginToken); // a context only, never predicted
    }

    // Below the top order a history's weight is how many different tokens
    // precede it, not how often it occurs; n-grams that open the sequence
    // have nothing before them and keep their counts.
    void adjust(std::uint32_t n) {
        Order& o = m_orders[n];
        if (n == m_opt.order) {
            o.adjusted = o.raw;
            return;
        }
        Counts continuation;
        // Each distinct longer n-gram adds one to its suffix, whatever its own count: if 5 8
        // occurs nine times and 6 8 once, token 8 gets 2.
        for (const auto& [key, c] : m_orders[n + 1].raw)
            ++continuation[key >> m_opt.bits];
        for (const auto& [key, c] : o.raw)
            o.adjusted[key] = first(key) == kBeginToken ? c : continuation[key];
    }

    void discount(std::uint32_t n) {
        std::array<double, 5> nc{};
        for (const auto& [key, c] : m_orders[n].adjusted)
            if (c <= 4)
                ++nc[c];
        auto& d = m_orders[n].discount;
        // A small corpus can lack one of these classes, and the formulas below would divide by
        // zero or degenerate, so fixed discounts step in.
        if (nc[1] == 0 || nc[2] == 0 || nc[3] == 0 || nc[4] == 0) {
            d = {0, 0.5, 1.0, 1.5};
            return;
        }
        double y = nc[1] / (nc[1] + 2 * nc[2]);
        // With 100, 40, 20 and 12 n-grams of counts 1 to 4, y is 100 / 180 = 0.556 and the
        // discounts come to 0.556, 1.167 and 1.667.
        d = {0, 1 - 2 * y * nc[2] / nc[1], 2 - 3 * y * nc[3] / nc[2], 3 - 4 * y * nc[4] / nc[3]};
        // The floor keeps gamma above zero, so its logarithm stays finite; the ceiling keeps a
        // discount from exceeding its count.
        for (int i = 1; i <= 3; ++i)
            d[i] = std::clamp(d[i], 0.05, double(i));
    }

    double discountFor(std::uint32_t n, std::uint32_t c) const {
        return m_orders[n].discount[std::min<std::uint32_t>(c, 3)];
    }

    void collectContexts(std::uint32_t n) {
        Order& o = m_orders[n];
        for (const auto& [key, c] : o.adjusted) {
            auto& s = o.contexts[history(key, n)];
            s.total += c;
            // Adjusted counts are at least 1, or this index would wrap below zero.
            s.countOfCount[std::min<std::uint32_t>(c, 3) - 1] += 1;
        }
        // Gamma is the share the discounts free for the order below. Successors with counts 1 and
        // 3 under the fixed discounts give (0.5 + 1.5) / 4 = 0.5.
        for (auto& [h, s] : o.contexts)
            s.gamma = (o.discount[1] * s.countOfCount[0] + o.discount[2] * s.countOfCount[1] +
                       o.discount[3] * s.countOfCount[2]) /
                      s.total;
    }

    void interpolate(std::uint32_t n) {
        Order& o = m_orders[n];
        // Every token but the begin marker (and the unused id 0) can follow.
        double uniform = 1.0 / double(m_opt.tokenCount - 2);
        for (const auto& [key, c] : o.adjusted) {
            const ContextStats& s = o.contexts.at(history(key, n));
            double lower = uniform;
            if (n > 1) {
                std::uint64_t suffix = key >> m_opt.bits;
                // The suffix was itself counted one order down, so the lookup succeeds provided
                // that order was interpolated first.
                lower = m_orders[n - 1].prob.at(suffix);
            }
            // In a context with total 4 and gamma 0.5, a count of 3 discounted by 1.5 over a lower
            // probability of 0.2 gets 1.5 / 4 + 0.5 * 0.2 = 0.475.
            o.prob[key] = std::max(c - discountFor(n, c), 0.0) / s.total + s.gamma * lower;
        }
        if (n == 1)
            m_orders[0].prob[0] = uniform;
    }

    double gammaOf(std::uint64_t context, std::uint32_t length) const {
        const auto& ctx = m_orders[length + 1].contexts;
        auto it = ctx.find(context);
        return it == ctx.end() ? 1.0 : it->second.gamma;
    }

    void prune(NGramModel& model) const {
        std::unordered_set<std::uint64_t> neededContexts;
        // Highest order first, so that the histories of kept n-grams are known before their own
        // order is examined. Unigrams are never dropped.
        for (std::uint32_t n = m_opt.order; n >= 2; --n) {
            std::unordered_set<std::uint64_t> nextNeeded;
            for (const auto& [key, p] : m_orders[n].prob) {
                bool keep = neededContexts.count(key) != 0;
                if (!keep) {
                    double estimate = std::log(gammaOf(history(key, n), n - 1)) +
                                      std::log(m_orders[n - 1].prob.at(key >> m_opt.bits));
                    // A raw count of 4 with p 0.2 against an estimate of 0.1 weighs 4 * 0.693 =
                    // 2.77 and passes a threshold of 1; a count of 1 weighs 0.693 and does not.
                    double weight = m_orders[n].raw.at(key) * std::abs(std::log(p) - estimate);
                    keep = weight >= m_opt.pruneThreshold;
                }
                if (keep)
                    nextNeeded.insert(history(key, n));
                else
                    model.entries.erase(key);
            }
            neededContexts = std::move(nextNeeded);
        }
    }

    // Probability of token `w` after `context` (of `length` tokens) in the
    // model as stored, backing off where an n-gram is missing.
    double backoffProb(const NGramModel& model, std::uint64_t context, std::uint32_t length,
                       std::uint32_t w) const {
        double weight = 1.0;
        for (;;) {
            auto it = model.entries.find(extendKey(context, length, w, m_opt.bits));
            if (it != model.entries.end())
                return weight * std::exp(it->second.logProb);
            if (length == 0)
                return weight / double(m_opt.tokenCount - 2);
            // A context that is not stored has no backoff weight, which counts as 1.
            auto ctx = model.entries.find(context);
            if (ctx != model.entries.end())
                weight *= std::exp(ctx->second.logBackoff);
            context >>= m_opt.bits;
            --length;
        }
    }

    // Backoff weights make each context's distribution sum to one again
    // after pruning; shorter contexts first, as longer ones rely on them.
    void recomputeBackoffs(NGramModel& model) const {
        for (std::uint32_t n = 2; n <= m_opt.order; ++n) {
            std::unordered_map<std::uint64_t, std::pair<double, double>> sums;
            for (const auto& [key, e] : model.entries) {
                // With 10 bits, bigram keys run from 1024 to 1048575.
                if (key > lowMask(n, m_opt.bits) || key <= lowMask(n - 1, m_opt.bits))
                    continue; // not of order n
                std::uint64_t h = history(key, n);
                auto& [seen, lower] = sums[h];
                seen += std::exp(e.logProb);
                // Sums what the shorter context gives the same tokens; the weights this reads were
                // set in earlier rounds.
                lower += backoffProb(model, h >> m_opt.bits, n - 2, last(key, n));
            }
            for (const auto& [h, s] : sums) {
                // If the stored successors hold 0.7 and the shorter context gives them 0.4, the
                // weight is 0.3 / 0.6 = 0.5. The floors keep the logarithm finite when a sum
                // reaches 1.
                double numerator = std::max(1.0 - s.first, 1e-12);
                double denominator = std::max(1.0 - s.second, 1e-12);
                // Pruning kept the history of each remaining n-gram, and the begin marker has its
                // own entry, so the lookup succeeds. A context left without successors keeps 0.
                model.entries.at(h).logBackoff = std::log(numerator / denominator);
            }
        }
    }

    NGramOptions m_opt;
    std::vector<Order> m_orders;
};

} // namespace

NGramModel trainKneserNey(const std::vector<std::vector<std::uint32_t>>& sentences,
                          const NGramOptions& options) {
    return Trainer(options).run(sentences);
}

} // namespace sivra::g2pgen
