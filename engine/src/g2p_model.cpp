#include "sivra/engine/g2p_model.h"

#include "arpabet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

namespace sivra::engine::g2p {
namespace {

// A beam of 32 within 8 nats of the best: on words of the training data it
// finds what a beam of 64 finds; narrower beams start to miss.
constexpr std::size_t kBeamWidth = 32;
constexpr float kBeamSpread = 8.0f;
constexpr float kUnseenToken = -30.0f;
constexpr std::size_t kMaxLetters = 64;
constexpr std::uint32_t kRoot = 0;

template <typename T> T readAt(std::span<const unsigned char> blob, std::size_t offset) {
    T value;
    std::memcpy(&value, blob.data() + offset, sizeof value);
    return value;
}

constexpr std::uint64_t mix(std::uint64_t key) noexcept {
    return key * 0x9e3779b97f4a7c15ull;
}

bool validToken(const G2pToken& t, std::uint32_t id) {
    if (id <= kEndToken)
        return true;
    return t.letters[0] >= 1 && t.letters[0] < kLetterCodeCount &&
           t.letters[1] < kLetterCodeCount && t.phones[0] < kPhoneCodeCount &&
           t.phones[1] < kPhoneCodeCount && !(t.phones[0] == 0 && t.phones[1] != 0);
}

bool headerIsSound(const G2pModelHeader& h, std::size_t size) {
    if (h.magic != kModelMagic || h.version != kModelVersion)
        return false;
    if (h.order < 1 || h.order > kMaxOrder || h.bitsPerToken < 1 || h.bitsPerToken > 16 ||
        h.bitsPerToken * h.order > 64)
        return false;
    if (h.tokenCount <= kEndToken || h.tokenCount > (1u << h.bitsPerToken) || h.nodeCount < 1 ||
        h.nodeCount > kSuffixNodeMask || h.childCount > kFirstChildMask)
        return false;
    return modelLayout(h.tokenCount, h.nodeCount, h.childCount).total == size;
}

} // namespace

std::optional<G2pModel> G2pModel::load(std::span<const unsigned char> blob) {
    if (blob.size() < sizeof(G2pModelHeader))
        return std::nullopt;
    G2pModel m;
    m.m_header = readAt<G2pModelHeader>(blob, 0);
    if (!headerIsSound(m.m_header, blob.size()))
        return std::nullopt;
    m.m_blob = blob;
    m.m_layout = modelLayout(m.m_header.tokenCount, m.m_header.nodeCount, m.m_header.childCount);
    for (std::size_t i = 0; i < kCodebookSize; ++i) {
        m.m_probs[i] = readAt<float>(blob, m.m_layout.codebooks + i * sizeof(float));
        m.m_backoffs[i] =
            readAt<float>(blob, m.m_layout.codebooks + (kCodebookSize + i) * sizeof(float));
        if (!std::isfinite(m.m_probs[i]) || !std::isfinite(m.m_backoffs[i]))
            return std::nullopt;
    }
    m.m_oneLetter.resize(kLetterCodeCount);
    m.m_twoLetters.resize(std::size_t{kLetterCodeCount} * kLetterCodeCount);
    for (std::uint32_t id = 0; id < m.m_header.tokenCount; ++id) {
        auto t = readAt<G2pToken>(blob, m.m_layout.tokens + id * sizeof(G2pToken));
        if (!validToken(t, id))
            return std::nullopt;
        m.m_tokens.push_back(t);
        m.m_orderOf.push_back(childOrder(t, id));
        m.m_primary.push_back(isPrimaryStress(t.phones[0]) || isPrimaryStress(t.phones[1]));
        if (id <= kEndToken)
            continue;
        auto& group = t.letters[1] == 0
                          ? m.m_oneLetter[t.letters[0]]
                          : m.m_twoLetters[t.letters[0] * kLetterCodeCount + t.letters[1]];
        if (group.size() == kMaxGroup)
            return std::nullopt;
        m.m_indexInGroup.push_back(std::uint8_t(group.size()));
        group.push_back(id);
    }
    m.m_unigrams.assign(m.m_header.tokenCount, G2pChild{0, 0, 0, 0});
    for (auto [c, end] = m.childrenOf(kRoot); c < end; ++c) {
        const G2pChild child = m.childAt(c);
        if (child.token < m.m_unigrams.size() && m.m_unigrams[child.token].token != child.token)
            m.m_unigrams[child.token] = child;
    }
    return m;
}

G2pNode G2pModel::nodeAt(std::uint32_t node) const noexcept {
    return readAt<G2pNode>(m_blob, m_layout.nodes + std::size_t{node} * sizeof(G2pNode));
}

G2pChild G2pModel::childAt(std::size_t index) const noexcept {
    return readAt<G2pChild>(m_blob, m_layout.children + index * sizeof(G2pChild));
}

float G2pModel::backoffOf(std::uint32_t node) const noexcept {
    return m_backoffs[nodeAt(node).firstChild >> 24];
}

// Where a child says its history goes; the empty history when the blob
// names no node.
std::uint32_t G2pModel::nodeOrRoot(std::uint32_t node) const noexcept {
    return node < m_header.nodeCount ? node : kRoot;
}

std::uint32_t G2pModel::orderOf(std::uint32_t token) const noexcept {
    return token < m_orderOf.size() ? m_orderOf[token] : 0xffffffffu;
}

// The node's children, as indices into the children.
std::pair<std::size_t, std::size_t> G2pModel::childrenOf(std::uint32_t node) const noexcept {
    if (node >= m_header.nodeCount)
        return {0, 0};
    const std::size_t end =
        std::min<std::size_t>(nodeAt(node + 1).firstChild & kFirstChildMask, m_header.childCount);
    return {std::min<std::size_t>(nodeAt(node).firstChild & kFirstChildMask, end), end};
}

// The first of the children in [begin, end) that does not come before `order`.
std::size_t G2pModel::lowerBound(std::size_t begin, std::size_t end,
                                 std::uint32_t order) const noexcept {
    while (begin < end) {
        const std::size_t middle = begin + (end - begin) / 2;
        if (orderOf(childAt(middle).token) < order)
            begin = middle + 1;
        else
            end = middle;
    }
    return begin;
}

std::optional<G2pChild> G2pModel::findChild(std::uint32_t node,
                                            std::uint32_t token) const noexcept {
    const auto [begin, end] = childrenOf(node);
    const std::size_t at = lowerBound(begin, end, orderOf(token));
    if (at < end) {
        const G2pChild child = childAt(at);
        if (child.token == token)
            return child;
    }
    return std::nullopt;
}

// The node of a history the model stores, found from the empty one.
std::optional<std::uint32_t> G2pModel::nodeOf(State state) const noexcept {
    const std::uint64_t tokenMask = (std::uint64_t{1} << m_header.bitsPerToken) - 1;
    std::uint32_t node = kRoot;
    for (std::uint32_t i = 0; i < state.length; ++i) {
        if (i + 1 >= m_header.order)
            return std::nullopt;
        auto child =
            findChild(node, std::uint32_t(state.key >> (m_header.bitsPerToken * i) & tokenMask));
        if (!child || child->nextLength != i + 1)
            return std::nullopt;
        node = nodeOrRoot(child->next);
    }
    return node;
}

// A history's suffixes from the longest down, the node of each the model
// stores, as `storedAt(key, length)` finds it, and the backoff weights
// gathered before each.
template <typename StoredAt>
G2pModel::Context G2pModel::contextFrom(State state, StoredAt storedAt) const noexcept {
    Context context;
    context.length = std::min(state.length, kMaxOrder);
    float backoff = 0.0f;
    std::uint64_t key = state.key;
    for (std::uint32_t length = context.length;; --length) {
        context.keys[length] = key;
        context.backoffs[length] = backoff;
        if (length == 0) {
            context.nodes[0] = kRoot;
            return context;
        }
        context.nodes[length] = kNoNode;
        if (std::optional<std::uint32_t> node = storedAt(key, length)) {
            context.nodes[length] = *node;
            backoff += backoffOf(*node);
        }
        key >>= m_header.bitsPerToken;
    }
}

// Each suffix looked up on its own: what the decoder's walk along the
// suffix links (contextAt) must agree with.
G2pModel::Context G2pModel::contextOf(State state) const noexcept {
    return contextFrom(state, [this](std::uint64_t key, std::uint32_t length) {
        return nodeOf({key, length});
    });
}

// The same for a history the decoder reached, whose node it knows: each
// stored suffix is a step along the suffix links.
G2pModel::Context G2pModel::contextAt(State state, std::uint32_t node) const noexcept {
    std::uint32_t nodeLength = node == kRoot ? 0 : std::min(state.length, kMaxOrder);
    return contextFrom(state, [&](std::uint64_t, std::uint32_t length) {
        if (nodeLength != length)
            return std::optional<std::uint32_t>();
        const std::uint32_t found = node;
        const std::uint32_t suffix = nodeAt(found).suffix;
        node = nodeOrRoot(suffix & kSuffixNodeMask);
        nodeLength = node == kRoot ? 0 : suffix >> 28;
        return std::optional(found);
    });
}

// Backs off from the longest history to the shortest until the model holds
// the n-gram; the weights are added in that order, so the score is the same
// to the last bit however the context was reached.
G2pModel::Step G2pModel::advance(const Context& context, std::uint32_t token) const noexcept {
    for (std::uint32_t length = context.length;; --length) {
        if (context.nodes[length] != kNoNode)
            if (auto child = findChild(context.nodes[length], token)) {
                const std::uint64_t key =
                    extendKey(context.keys[length], length, token, m_header.bitsPerToken);
                return {context.backoffs[length] + m_probs[child->probCode],
                        shortestState({key, length + 1})};
            }
        if (length == 0)
            return {context.backoffs[0] + kUnseenToken, State{0, 0}};
    }
}

G2pModel::Step G2pModel::advance(State state, std::uint32_t token) const noexcept {
    return advance(contextOf(state), token);
}

// The longest n-gram of the history found is the longest suffix the model
// stores, so the next state starts there; histories are kept as short as
// the model can tell apart, so hypotheses it cannot distinguish merge.
G2pModel::State G2pModel::shortestState(State found) const noexcept {
    if (found.length < m_header.order)
        return found;
    State out{found.key >> m_header.bitsPerToken, found.length - 1};
    while (out.length > 0 && !nodeOf(out)) {
        out.key >>= m_header.bitsPerToken;
        --out.length;
    }
    return out;
}

float G2pModel::logProb(State state, std::uint32_t token) const noexcept {
    return advance(state, token).logProb;
}

G2pModel::State G2pModel::next(State state, std::uint32_t token) const noexcept {
    return advance(state, token).state;
}

// What advance() gives for the end of the word. Tokens that spell no letter
// come after all others among a node's children, the end last of all.
float G2pModel::endLogProb(const Context& context) const noexcept {
    for (std::uint32_t l = context.length + 1; l-- > 0;) {
        if (context.nodes[l] == kNoNode)
            continue;
        const auto [begin, end] = childrenOf(context.nodes[l]);
        if (end > begin) {
            const G2pChild last = childAt(end - 1);
            if (last.token == kEndToken)
                return context.backoffs[l] + m_probs[last.probCode];
        }
    }
    return context.backoffs[0] + kUnseenToken;
}

// Scores of extending the context by each token of the letter: those one
// letter long into `one`, and those that also spell the next letter (0 at
// the word's end) into `two`, in the order of m_oneLetter and m_twoLetters.
// What advance() gives, token by token, from one pass over the children of
// each stored suffix whose tokens start with the letter.
void G2pModel::scoreLetter(const Context& context, std::uint8_t letter, std::uint8_t nextLetter,
                           Scores& one, Scores& two) const noexcept {
    const std::uint32_t oneGroup = letter * kLetterCodeCount;
    const std::uint32_t twoGroup = nextLetter ? oneGroup + nextLetter : kNoGroup;
    // Only the groups' own entries are cleared: this runs for every
    // hypothesis, and clearing whole arrays took a quarter of its time.
    std::array<G2pChild, kMaxGroup> oneFound, twoFound;
    std::array<std::uint8_t, kMaxGroup> oneLevel, twoLevel;
    std::fill_n(oneLevel.begin(), m_oneLetter[letter].size(), kNotFound);
    if (nextLetter)
        std::fill_n(twoLevel.begin(), m_twoLetters[twoGroup].size(), kNotFound);
    // The empty history's children are every token's unigram, read from
    // m_unigrams below.
    for (std::uint32_t l = context.length; l > 0; --l) {
        if (context.nodes[l] == kNoNode)
            continue;
        const auto [begin, end] = childrenOf(context.nodes[l]);
        for (std::size_t c = lowerBound(begin, end, oneGroup << 16); c < end; ++c) {
            const G2pChild child = childAt(c);
            const std::uint32_t group = orderOf(child.token) >> 16;
            if (group >= oneGroup + kLetterCodeCount)
                break;
            const std::size_t i = m_indexInGroup[child.token - kEndToken - 1];
            if (group == oneGroup && oneLevel[i] == kNotFound) {
                oneFound[i] = child;
                oneLevel[i] = std::uint8_t(l);
            } else if (group == twoGroup && twoLevel[i] == kNotFound) {
                twoFound[i] = child;
                twoLevel[i] = std::uint8_t(l);
            }
        }
    }
    auto fill = [&](const std::vector<std::uint32_t>& tokens, const auto& found, const auto& level,
                    Scores& out) {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (level[i] != kNotFound)
                out[i] = {context.backoffs[level[i]] + m_probs[found[i].probCode], level[i],
                          found[i]};
            else if (const G2pChild& unigram = m_unigrams[tokens[i]]; unigram.token == tokens[i])
                out[i] = {context.backoffs[0] + m_probs[unigram.probCode], 0, unigram};
            else
                out[i] = {context.backoffs[0] + kUnseenToken, kNotFound, {}};
        }
    };
    fill(m_oneLetter[letter], oneFound, oneLevel, one);
    if (nextLetter)
        fill(m_twoLetters[twoGroup], twoFound, twoLevel, two);
}

// The history after extending the context by the token as scored, and its
// node.
std::pair<G2pModel::State, std::uint32_t>
G2pModel::stateAfter(const Context& context, std::uint32_t token,
                     const Scored& scored) const noexcept {
    if (scored.level == kNotFound)
        return {State{0, 0}, kRoot};
    const std::uint32_t l = scored.level, bits = m_header.bitsPerToken;
    const std::uint32_t kept = std::min<std::uint32_t>(scored.child.nextLength, l + 1);
    if (kept == 0)
        return {State{0, 0}, kRoot};
    const std::uint64_t key = extendKey(context.keys[l], l, token, bits);
    return {State{key >> (bits * (l + 1 - kept)), kept}, nodeOrRoot(scored.child.next)};
}

struct G2pModel::Hypothesis {
    State state;
    std::uint32_t node;
    bool stressed; // a primary stress has been placed
    float score;
    std::int32_t parent;
    std::uint32_t token;
};

namespace {

// The hypotheses reaching one position by (history, stress), so that those
// the model cannot tell apart merge: an open-addressing table of indices
// into the decode's pool. Each position starts a new round instead of
// clearing the slots, so one table serves every position of every word.
class MergeTable {
public:
    // Forgets what the last round stored, sized for up to `count` keys.
    void startRound(std::size_t count) {
        if (count * 2 > m_slots.size() || ++m_round == 0) {
            std::size_t size = 256;
            while (size < count * 2)
                size *= 2;
            m_slots.assign(std::max(size, m_slots.size()), Slot{});
            m_round = 1;
        }
    }
    // The index stored for the key this round, or `fresh` stored and -1
    // returned.
    std::int32_t findOrAdd(std::uint64_t key, std::uint32_t length, bool stressed,
                           std::int32_t fresh) {
        const std::uint32_t tag = length | std::uint32_t(stressed) << 8;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = std::size_t(mix(key ^ mix(tag + 1)) >> 32) & mask;;
             i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.round != m_round) {
                slot = {key, tag, m_round, fresh};
                return -1;
            }
            if (slot.key == key && slot.tag == tag)
                return slot.index;
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t tag = 0;
        std::uint32_t round = 0;
        std::int32_t index = -1;
    };
    std::vector<Slot> m_slots;
    std::uint32_t m_round = 0;
};

} // namespace

std::optional<std::vector<std::uint32_t>> G2pModel::decode(std::string_view letters) const {
    std::size_t n = letters.size();
    if (n == 0 || n > kMaxLetters)
        return std::nullopt;
    // Every word decoded on a thread reuses that thread's buffers: a word
    // is decoded in tens of microseconds, and growing fresh ones took a
    // tenth of that.
    struct Buffers {
        std::vector<std::uint8_t> codes;
        std::vector<Hypothesis> pool;
        std::vector<std::vector<std::int32_t>> at;
        // Extensions wait at their position until every one that reaches
        // it is scored: by then the best there is known, and the many that
        // fall below the beam after all are never merged. In the order they
        // were made, so that of two that tie the first is kept, as when
        // merged at once.
        std::vector<std::vector<Hypothesis>> waiting;
        // The best score reached at each position so far. Inside the word,
        // an extension that falls below it by more than the beam's spread
        // would be pruned when its position is reached, so it is not kept
        // at all; at the end every hypothesis counts, as stress decides
        // there.
        std::vector<float> bestAt;
        MergeTable merged;

        void startWord(std::size_t length) {
            codes.clear();
            if (at.size() < length + 1) {
                at.resize(length + 1);
                waiting.resize(length + 1);
            }
            for (std::size_t pos = 0; pos <= length; ++pos) {
                at[pos].clear();
                waiting[pos].clear();
            }
            bestAt.assign(length + 1, -std::numeric_limits<float>::infinity());
        }
    };
    thread_local Buffers buffers;
    buffers.startWord(n);
    std::vector<std::uint8_t>& codes = buffers.codes;
    std::vector<Hypothesis>& pool = buffers.pool;
    std::vector<std::vector<std::int32_t>>& at = buffers.at;
    std::vector<std::vector<Hypothesis>>& waiting = buffers.waiting;
    std::vector<float>& bestAt = buffers.bestAt;
    MergeTable& merged = buffers.merged;
    for (char c : letters) {
        std::uint8_t code = letterCode(c);
        if (code == 0)
            return std::nullopt;
        codes.push_back(code);
    }
    pool.assign(1, {State{0, 0}, kRoot, false, 0.0f, -1, kBeginToken});
    if (auto begin = nodeOf({kBeginToken, 1})) {
        pool[0].state = State{kBeginToken, 1};
        pool[0].node = *begin;
    }
    at[0].push_back(0);

    auto extend = [&](std::int32_t from, const Context& context,
                      const std::vector<std::uint32_t>& tokens, const Scores& scores,
                      std::size_t to) {
        const float score = pool[std::size_t(from)].score;
        const bool stressed = pool[std::size_t(from)].stressed;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const float next = score + scores[i].logProb;
            const bool primary = m_primary[tokens[i]];
            if ((to < n && next < bestAt[to] - kBeamSpread) || (primary && stressed))
                continue;
            bestAt[to] = std::max(bestAt[to], next);
            const auto [state, node] = stateAfter(context, tokens[i], scores[i]);
            waiting[to].push_back({state, node, stressed || primary, next, from, tokens[i]});
        }
    };
    // The extensions that reach `to` and may stay in its beam, merged where
    // the model cannot tell them apart.
    auto admitWaiting = [&](std::size_t to) {
        const float floor = bestAt[to] - kBeamSpread;
        merged.startRound(waiting[to].size());
        for (const Hypothesis& next : waiting[to]) {
            if (to < n && next.score < floor)
                continue;
            const auto fresh = std::int32_t(pool.size());
            const std::int32_t stored =
                merged.findOrAdd(next.state.key, next.state.length, next.stressed, fresh);
            if (stored < 0) {
                at[to].push_back(fresh);
                pool.push_back(next);
            } else if (pool[std::size_t(stored)].score < next.score) {
                pool[std::size_t(stored)] = next;
            }
        }
    };

    Scores one, two;
    for (std::size_t pos = 0; pos < n; ++pos) {
        if (pos > 0)
            admitWaiting(pos);
        auto& beam = at[pos];
        // Scores tie often (the probabilities are quantised), so ties are
        // broken by the history, which is unique at a position: the beam is
        // then the same whatever else was scored there.
        std::sort(beam.begin(), beam.end(), [&](auto a, auto b) {
            const Hypothesis& x = pool[std::size_t(a)];
            const Hypothesis& y = pool[std::size_t(b)];
            if (x.score != y.score)
                return x.score > y.score;
            return std::tie(x.state.key, x.state.length, x.stressed) <
                   std::tie(y.state.key, y.state.length, y.stressed);
        });
        if (!beam.empty()) {
            float floor = pool[std::size_t(beam[0])].score - kBeamSpread;
            std::size_t keep = 0;
            while (keep < beam.size() && keep < kBeamWidth &&
                   pool[std::size_t(beam[keep])].score >= floor)
                ++keep;
            beam.resize(keep);
        }
        const std::uint8_t nextLetter = pos + 1 < n ? codes[pos + 1] : 0;
        const auto& oneTokens = m_oneLetter[codes[pos]];
        const auto& twoTokens = m_twoLetters[codes[pos] * kLetterCodeCount + nextLetter];
        for (std::int32_t h : beam) {
            const Context context =
                contextAt(pool[std::size_t(h)].state, pool[std::size_t(h)].node);
            scoreLetter(context, codes[pos], nextLetter, one, two);
            extend(h, context, oneTokens, one, pos + 1);
            if (nextLetter)
                extend(h, context, twoTokens, two, pos + 2);
        }
    }

    admitWaiting(n);
    // Exactly one primary stress when any hypothesis has one.
    std::int32_t best = -1;
    float bestScore = 0;
    bool bestStressed = false;
    for (std::int32_t h : at[n]) {
        const Hypothesis& hyp = pool[std::size_t(h)];
        float score = hyp.score + endLogProb(contextAt(hyp.state, hyp.node));
        if (best < 0 || (hyp.stressed && !bestStressed) ||
            (hyp.stressed == bestStressed && score > bestScore)) {
            best = h;
            bestScore = score;
            bestStressed = hyp.stressed;
        }
    }
    if (best < 0)
        return std::nullopt;
    std::vector<std::uint32_t> tokens;
    for (std::int32_t h = best; pool[std::size_t(h)].parent >= 0; h = pool[std::size_t(h)].parent)
        tokens.push_back(pool[std::size_t(h)].token);
    std::reverse(tokens.begin(), tokens.end());
    return tokens;
}

namespace {

std::string phoneName(std::uint8_t code) {
    std::size_t index = code - 1u;
    if (index < kVowels.size() * 3)
        return std::string(kVowels[index / 3]) + char('0' + index % 3);
    return std::string(kConsonants[index - kVowels.size() * 3]);
}

// A word the model spelled without a primary stress gets one on its first
// secondary-stressed vowel, else on its first vowel.
void ensurePrimaryStress(std::vector<std::uint8_t>& phones) {
    if (std::any_of(phones.begin(), phones.end(), isPrimaryStress))
        return;
    auto isVowel = [](std::uint8_t p) { return p >= 1 && p <= kVowels.size() * 3; };
    auto secondary = std::find_if(phones.begin(), phones.end(),
                                  [&](std::uint8_t p) { return isVowel(p) && (p - 1) % 3 == 2; });
    auto target =
        secondary != phones.end() ? secondary : std::find_if(phones.begin(), phones.end(), isVowel);
    if (target != phones.end())
        *target = static_cast<std::uint8_t>(*target - (*target - 1) % 3 + 1);
}

} // namespace

std::string G2pModel::phonesOf(const std::vector<std::uint32_t>& tokens) const {
    std::vector<std::uint8_t> phones;
    for (std::uint32_t id : tokens)
        for (std::uint8_t p : m_tokens[id].phones)
            if (p != 0)
                phones.push_back(p);
    ensurePrimaryStress(phones);
    std::string out;
    for (std::uint8_t p : phones) {
        if (!out.empty())
            out += ' ';
        out += phoneName(p);
    }
    return out;
}

std::optional<std::string> G2pModel::transcribeToPhones(std::string_view letters) const {
    auto tokens = decode(letters);
    if (!tokens)
        return std::nullopt;
    return phonesOf(*tokens);
}

std::optional<std::string> G2pModel::transcribe(std::string_view letters) const {
    auto phones = transcribeToPhones(letters);
    if (!phones || phones->empty())
        return std::nullopt;
    std::string ipa, error;
    if (!arpabetToIpa(*phones, ipa, error))
        return std::nullopt;
    return ipa;
}

const G2pModel* builtInModel() {
    static const std::optional<G2pModel> model =
        G2pModel::load({generated::kG2pModel, generated::kG2pModelSize});
    return model ? &*model : nullptr;
}

} // namespace sivra::engine::g2p
