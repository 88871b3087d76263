#include "model_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace sivra::g2pgen {
namespace {

using namespace engine::g2p;

// Equal-population bins: each code stands for the mean of its share of the
// values, so common values are represented finely. Code 0 is exactly zero
// when `keepZero` (the backoff weight of n-grams that are no context).
struct Codebook {
    std::vector<float> values;
    std::vector<double> upperBounds;

    std::uint8_t codeOf(double v) const {
        auto it = std::lower_bound(upperBounds.begin(), upperBounds.end(), v);
        std::size_t i = std::min<std::size_t>(it - upperBounds.begin(), upperBounds.size() - 1);
        // The nearer of the two neighbouring codewords.
        if (i > 0 && std::abs(values[i - 1] - v) < std::abs(values[i] - v))
            --i;
        return static_cast<std::uint8_t>(i);
    }
};

Codebook makeCodebook(std::vector<double> samples, bool keepZero) {
    Codebook book;
    if (keepZero) {
        book.values.push_back(0.0f);
        book.upperBounds.push_back(0.0);
        std::erase(samples, 0.0);
    }
    std::sort(samples.begin(), samples.end());
    std::size_t bins = kCodebookSize - book.values.size();
    for (std::size_t b = 0; b < bins && !samples.empty(); ++b) {
        std::size_t from = samples.size() * b / bins, to = samples.size() * (b + 1) / bins;
        if (from == to)
            continue;
        double sum = 0;
        for (std::size_t i = from; i < to; ++i)
            sum += samples[i];
        book.values.push_back(float(sum / double(to - from)));
        book.upperBounds.push_back(samples[to - 1]);
    }
    // Codes are searched by value: keep the book sorted with zero in it.
    std::vector<std::pair<float, double>> pairs;
    for (std::size_t i = 0; i < book.values.size(); ++i)
        pairs.emplace_back(book.values[i], book.upperBounds[i]);
    std::sort(pairs.begin(), pairs.end());
    book.values.clear();
    book.upperBounds.clear();
    for (auto [v, u] : pairs) {
        book.values.push_back(v);
        book.upperBounds.push_back(u);
    }
    while (book.values.size() < kCodebookSize) {
        book.values.push_back(book.values.empty() ? 0.0f : book.values.back());
        book.upperBounds.push_back(book.upperBounds.empty() ? 0.0 : book.upperBounds.back());
    }
    return book;
}

template <typename T> void put(std::string& blob, std::size_t offset, const T& value) {
    std::memcpy(blob.data() + offset, &value, sizeof value);
}

std::uint32_t lengthOf(std::uint64_t key, std::uint32_t bits) {
    std::uint32_t length = 0;
    for (; key != 0; key >>= bits)
        ++length;
    return length;
}

// The n-grams as the tree the decoder reads (see G2pNode). Nodes are
// numbered breadth first, so the nodes a history leads to sit together as
// its children do.
class TreeWriter {
public:
    TreeWriter(const NGramModel& model, const std::vector<G2pToken>& tokens)
        : m_model(model), m_tokens(tokens) {
        for (const auto& [key, e] : model.entries) {
            const std::uint32_t length = lengthOf(key, model.bits);
            const std::uint64_t context = key & lowTokens(length - 1);
            if (length > 1 && !model.entries.contains(context))
                throw std::runtime_error("an n-gram whose context the model does not store");
            m_childrenOf[context].push_back(key);
        }
        for (auto& [context, keys] : m_childrenOf)
            std::sort(keys.begin(), keys.end(),
                      [&](std::uint64_t a, std::uint64_t b) { return orderOf(a) < orderOf(b); });
        m_nodes.push_back(0);
        m_nodeOf[0] = 0;
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
            for (std::uint64_t key : childrenOf(m_nodes[i]))
                if (lengthOf(key, model.bits) < model.order) {
                    m_nodeOf[key] = std::uint32_t(m_nodes.size());
                    m_nodes.push_back(key);
                }
    }

    const std::vector<std::uint64_t>& nodes() const { return m_nodes; }

    const std::vector<std::uint64_t>& childrenOf(std::uint64_t context) const {
        static const std::vector<std::uint64_t> none;
        auto it = m_childrenOf.find(context);
        return it == m_childrenOf.end() ? none : it->second;
    }

    G2pChild child(std::uint64_t key, const Codebook& probBook) const {
        const std::uint32_t length = lengthOf(key, m_model.bits);
        auto [next, nextLength] = length < m_model.order ? std::pair(m_nodeOf.at(key), length)
                                                         : longestSuffix(key, length);
        return {std::uint16_t(tokenAt(key, length - 1)),
                probBook.codeOf(std::max(m_model.entries.at(key).logProb, -90.0)),
                std::uint8_t(nextLength), next};
    }

    // The node and length of the longest proper suffix of `key` stored.
    std::pair<std::uint32_t, std::uint32_t> longestSuffix(std::uint64_t key,
                                                          std::uint32_t length) const {
        for (key >>= m_model.bits, --length; length > 0; key >>= m_model.bits, --length)
            if (auto it = m_nodeOf.find(key); it != m_nodeOf.end())
                return {it->second, length};
        return {0, 0};
    }

private:
    std::uint64_t lowTokens(std::uint32_t count) const {
        return count == 0 ? 0 : (std::uint64_t{1} << (m_model.bits * count)) - 1;
    }
    std::uint32_t tokenAt(std::uint64_t key, std::uint32_t index) const {
        return std::uint32_t(key >> (m_model.bits * index) & lowTokens(1));
    }
    std::uint32_t orderOf(std::uint64_t key) const {
        const std::uint32_t token = tokenAt(key, lengthOf(key, m_model.bits) - 1);
        return childOrder(m_tokens.at(token), token);
    }

    const NGramModel& m_model;
    const std::vector<G2pToken>& m_tokens;
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> m_childrenOf;
    std::unordered_map<std::uint64_t, std::uint32_t> m_nodeOf;
    std::vector<std::uint64_t> m_nodes;
};

} // namespace

std::string packModel(const NGramModel& model, const std::vector<G2pToken>& tokens) {
    std::vector<double> probs, backoffs;
    for (const auto& [key, e] : model.entries) {
        if (e.logProb > -90)
            probs.push_back(e.logProb);
        backoffs.push_back(e.logBackoff);
    }
    Codebook probBook = makeCodebook(probs, false);
    Codebook backoffBook = makeCodebook(backoffs, true);

    const TreeWriter tree(model, tokens);
    const auto& nodes = tree.nodes();
    if (model.entries.size() > kFirstChildMask || nodes.size() > kSuffixNodeMask)
        throw std::runtime_error("too many n-grams for the model format");
    G2pModelHeader header{kModelMagic,
                          kModelVersion,
                          model.order,
                          model.bits,
                          static_cast<std::uint32_t>(tokens.size()),
                          static_cast<std::uint32_t>(nodes.size()),
                          static_cast<std::uint32_t>(model.entries.size())};
    ModelLayout layout = modelLayout(header.tokenCount, header.nodeCount, header.childCount);
    std::string blob(layout.total, '\0');
    put(blob, 0, header);
    for (std::size_t i = 0; i < tokens.size(); ++i)
        put(blob, layout.tokens + i * sizeof(G2pToken), tokens[i]);
    for (std::size_t i = 0; i < kCodebookSize; ++i) {
        put(blob, layout.codebooks + i * sizeof(float), probBook.values[i]);
        put(blob, layout.codebooks + (kCodebookSize + i) * sizeof(float), backoffBook.values[i]);
    }
    std::uint32_t child = 0;
    for (std::size_t node = 0; node <= nodes.size(); ++node) {
        G2pNode record{child, 0};
        if (node < nodes.size()) {
            const std::uint64_t key = nodes[node];
            if (key != 0) {
                record.firstChild |=
                    std::uint32_t(backoffBook.codeOf(model.entries.at(key).logBackoff)) << 24;
                auto [suffix, length] = tree.longestSuffix(key, lengthOf(key, model.bits));
                record.suffix = suffix | length << 28;
            }
            for (std::uint64_t c : tree.childrenOf(key))
                put(blob, layout.children + std::size_t{child++} * sizeof(G2pChild),
                    tree.child(c, probBook));
        }
        put(blob, layout.nodes + node * sizeof(G2pNode), record);
    }
    if (child != header.childCount)
        throw std::runtime_error("an n-gram the tree does not reach");
    return blob;
}

std::string modelSource(const std::string& blob) {
    std::string out = "// Generated by sivra-g2pgen from data/cmudict/index.js. Do not edit.\n"
                      "#include \"sivra/engine/g2p_model_format.h\"\n\n"
                      "namespace sivra::engine::g2p::generated {\n\n"
                      "alignas(64) const unsigned char kG2pModel[] =\n\"";
    out.reserve(blob.size() * 4);
    std::size_t column = 0;
    char buf[8];
    for (unsigned char c : blob) {
        // Octal escapes end after three digits, so no following character
        // can extend one.
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out += char(c);
            ++column;
        } else {
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
            column += 4;
        }
        if (column >= 120) {
            out += "\"\n\"";
            column = 0;
        }
    }
    out += "\";\n\nconst std::size_t kG2pModelSize = " + std::to_string(blob.size()) +
           ";\n\n} // namespace sivra::engine::g2p::generated\n";
    return out;
}

} // namespace sivra::g2pgen
