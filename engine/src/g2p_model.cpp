#include "sivra/engine/g2p_model.h"

#include "arpabet.h"

#include <algorithm>
#include <bit>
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

template <typename T> T readAt(std::span<const unsigned char> blob, std::size_t offset) {
    T value;
    std::memcpy(&value, blob.data() + offset, sizeof value);
    return value;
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
    if (h.tokenCount <= kEndToken || h.tokenCount > (1u << h.bitsPerToken) || h.slotBits < 1 ||
        h.slotBits > kMaxSlotBits || h.entryCount >= (1u << h.slotBits))
        return false;
    return modelLayout(h.tokenCount, h.slotBits).total == size;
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
    m.m_layout = modelLayout(m.m_header.tokenCount, m.m_header.slotBits);
    m.m_slotMask = (std::uint64_t{1} << m.m_header.slotBits) - 1;
    for (std::size_t i = 0; i < kCodebookSize; ++i) {
        m.m_probs[i] = readAt<float>(blob, m.m_layout.codebooks + i * sizeof(float));
        m.m_backoffs[i] =
            readAt<float>(blob, m.m_layout.codebooks + (kCodebookSize + i) * sizeof(float));
        if (!std::isfinite(m.m_probs[i]) || !std::isfinite(m.m_backoffs[i]))
            return std::nullopt;
    }
    m.buildIndexes();
    m.m_oneLetter.resize(kLetterCodeCount);
    m.m_twoLetters.resize(std::size_t{kLetterCodeCount} * kLetterCodeCount);
    for (std::uint32_t id = 0; id < m.m_header.tokenCount; ++id) {
        auto t = readAt<G2pToken>(blob, m.m_layout.tokens + id * sizeof(G2pToken));
        if (!validToken(t, id))
            return std::nullopt;
        m.m_tokens.push_back(t);
        if (id <= kEndToken)
            continue;
        if (t.letters[1] == 0)
            m.m_oneLetter[t.letters[0]].push_back(id);
        else
            m.m_twoLetters[t.letters[0] * kLetterCodeCount + t.letters[1]].push_back(id);
    }
    m.buildGroupBounds();
    return m;
}

std::uint64_t G2pModel::keyAt(std::size_t slot) const noexcept {
    return readAt<std::uint64_t>(m_blob, m_layout.keys + slot * sizeof(std::uint64_t));
}

float G2pModel::probAt(std::size_t slot) const noexcept {
    return m_probs[m_blob[m_layout.probCodes + slot]];
}

float G2pModel::backoffAt(std::size_t slot) const noexcept {
    return m_backoffs[m_blob[m_layout.backoffCodes + slot]];
}

namespace {

std::size_t pairSlot(std::uint32_t pair, std::size_t mask) noexcept {
    return std::size_t(slotHash(pair) >> 40) & mask;
}

} // namespace

// One pass over the stored keys builds what decoding reads besides the table.
//
// Most lookups of a decode are for n-grams the model does not hold (every
// backoff starts with one), and in a table this full a miss walks a dozen
// slots before it meets an empty one. One bit per stored key turns nearly
// all of those walks into a single read.
//
// The bounds: the newest token is the highest one in a key, the one before
// it next. A key whose newest token were 0 would credit older ones: a looser
// bound, never a wrong one.
void G2pModel::buildIndexes() {
    m_filter.assign(kFilterBits / 64, 0);
    const std::uint32_t bits = m_header.bitsPerToken;
    const std::uint64_t tokenMask = (std::uint64_t{1} << bits) - 1;
    m_unigramProb.assign(m_header.tokenCount, kUnseenToken);
    m_pairKeys.assign(std::size_t{1} << 14, 0);
    m_pairProbs.assign(m_pairKeys.size(), 0.0f);
    std::size_t pairs = 0;
    for (std::uint64_t slot = 0; slot <= m_slotMask; ++slot) {
        const std::uint64_t key = keyAt(slot);
        if (key == 0)
            continue;
        const std::uint64_t bit = filterBit(key);
        m_filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
        const auto highest = std::uint32_t(63 - std::countl_zero(key)) / bits;
        const auto token = std::uint32_t(key >> (bits * highest) & tokenMask);
        if (token >= m_header.tokenCount)
            continue;
        if (highest == 0) {
            m_unigramProb[token] = std::max(m_unigramProb[token], probAt(slot));
            continue;
        }
        const auto previous = std::uint32_t(key >> (bits * (highest - 1)) & tokenMask);
        if (keepPairBound(previous << 16 | token, probAt(slot)) && ++pairs * 2 > m_pairKeys.size())
            growPairBounds();
    }
}

// The same bounds over every token a letter starts, one or two letters long:
// a hypothesis whose best extension by any of them cannot reach the beam
// skips the letter's tokens without looking at each.
void G2pModel::buildGroupBounds() {
    constexpr float kNone = -std::numeric_limits<float>::infinity();
    m_groupUnigram.assign(std::size_t{kLetterCodeCount} * 2, kUnseenToken);
    m_groupPair.assign(std::size_t{m_header.tokenCount} * kLetterCodeCount * 2, kNone);
    auto group = [&](std::uint32_t token) {
        const G2pToken& t = m_tokens[token];
        return std::size_t{t.letters[0]} * 2 + (t.letters[1] != 0);
    };
    for (std::uint32_t token = kEndToken + 1; token < m_tokens.size(); ++token) {
        float& most = m_groupUnigram[group(token)];
        most = std::max(most, m_unigramProb[token]);
    }
    for (std::size_t i = 0; i < m_pairKeys.size(); ++i) {
        const std::uint32_t previous = m_pairKeys[i] >> 16, token = m_pairKeys[i] & 0xffff;
        if (m_pairKeys[i] == 0 || token <= kEndToken || token >= m_tokens.size() ||
            previous >= m_header.tokenCount)
            continue;
        float& most = m_groupPair[previous * kLetterCodeCount * 2 + group(token)];
        most = std::max(most, m_pairProbs[i]);
    }
}

// The bound stored for the pair raised to `prob`; true when the pair is new.
bool G2pModel::keepPairBound(std::uint32_t pair, float prob) noexcept {
    const std::size_t mask = m_pairKeys.size() - 1;
    for (std::size_t i = pairSlot(pair, mask);; i = (i + 1) & mask) {
        if (m_pairKeys[i] == pair) {
            m_pairProbs[i] = std::max(m_pairProbs[i], prob);
            return false;
        }
        if (m_pairKeys[i] == 0) {
            m_pairKeys[i] = pair;
            m_pairProbs[i] = prob;
            return true;
        }
    }
}

void G2pModel::growPairBounds() {
    std::vector<std::uint32_t> keys(m_pairKeys.size() * 2, 0);
    std::vector<float> probs(keys.size(), 0.0f);
    keys.swap(m_pairKeys);
    probs.swap(m_pairProbs);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] != 0)
            keepPairBound(keys[i], probs[i]);
}

std::optional<float> G2pModel::pairBound(std::uint32_t previous,
                                         std::uint32_t token) const noexcept {
    const std::uint32_t pair = previous << 16 | token;
    const std::size_t mask = m_pairKeys.size() - 1;
    for (std::size_t i = pairSlot(pair, mask);; i = (i + 1) & mask) {
        if (m_pairKeys[i] == pair)
            return m_pairProbs[i];
        if (m_pairKeys[i] == 0)
            return std::nullopt;
    }
}

// No more than extending by a token can score from this context: at its own
// level after every backoff (`own`, its best unigram probability), or at a
// longer one, which holds the history's newest token (`afterNewest`, the
// best of those n-grams). Sums of larger terms round to larger floats, so
// the bound holds to the last bit.
float G2pModel::boundFrom(const Context& context, float own,
                          std::optional<float> afterNewest) noexcept {
    float most = context.backoffs[0] + own;
    if (context.length > 0 && afterNewest)
        most = std::max(most, context.mostBackoffAbove + *afterNewest);
    return most;
}

float G2pModel::bound(const Context& context, std::uint32_t token) const noexcept {
    return boundFrom(context, m_unigramProb[token],
                     context.length > 0 ? pairBound(context.newest, token) : std::nullopt);
}

float G2pModel::groupBound(const Context& context, std::uint8_t letter,
                           bool twoLetters) const noexcept {
    const std::size_t group = std::size_t{letter} * 2 + twoLetters;
    std::optional<float> afterNewest;
    if (context.length > 0 && context.newest < m_header.tokenCount)
        afterNewest = m_groupPair[context.newest * kLetterCodeCount * 2 + group];
    return boundFrom(context, m_groupUnigram[group], afterNewest);
}

std::uint64_t G2pModel::filterBit(std::uint64_t key) noexcept {
    // The low half of the product; the slot comes from the high half.
    return (slotHash(key) >> 7) & (kFilterBits - 1);
}

std::optional<std::size_t> G2pModel::find(std::uint64_t key) const noexcept {
    const std::uint64_t bit = filterBit(key);
    if (!(m_filter[bit / 64] >> (bit % 64) & 1))
        return std::nullopt;
    std::uint64_t slot = slotHash(key) >> (64 - m_header.slotBits);
    // Bounded by the table's size, so a table with no free slot (a corrupt
    // blob) still ends.
    for (std::uint64_t probes = 0; probes <= m_slotMask; ++probes, slot = (slot + 1) & m_slotMask) {
        std::uint64_t stored = keyAt(slot);
        if (stored == key)
            return slot;
        if (stored == 0)
            return std::nullopt;
    }
    return std::nullopt;
}

G2pModel::Context G2pModel::contextOf(State state) const noexcept {
    Context context;
    context.length = std::min(state.length, kMaxOrder);
    if (context.length > 0)
        context.newest = std::uint32_t(state.key >> (m_header.bitsPerToken * (context.length - 1)) &
                                       ((std::uint64_t{1} << m_header.bitsPerToken) - 1));
    float backoff = 0.0f;
    std::uint64_t key = state.key;
    for (std::uint32_t length = context.length;; --length) {
        context.keys[length] = key;
        context.backoffs[length] = backoff;
        if (length == 0)
            return context;
        context.mostBackoffAbove = std::max(context.mostBackoffAbove, backoff);
        if (auto slot = find(key))
            backoff += backoffAt(*slot);
        key >>= m_header.bitsPerToken;
    }
}

// Backs off from the longest history to the shortest until the model holds
// the n-gram; the weights are added in that order, so the score is the same
// to the last bit however the context was reached.
G2pModel::Step G2pModel::advance(const Context& context, std::uint32_t token) const noexcept {
    for (std::uint32_t length = context.length;; --length) {
        std::uint64_t key = extendKey(context.keys[length], length, token, m_header.bitsPerToken);
        if (auto slot = find(key))
            return {context.backoffs[length] + probAt(*slot), shortestState({key, length + 1})};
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
    while (out.length > 0 && !find(out.key)) {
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

struct G2pModel::Hypothesis {
    State state;
    bool stressed; // a primary stress has been placed
    float score;
    std::int32_t parent;
    std::uint32_t token;
};

namespace {

// The hypotheses of a decode by (position, history, stress), so that those
// the model cannot tell apart merge: an open-addressing table of indices
// into the decode's pool, grown as it fills.
class MergeTable {
public:
    // The index stored for the key, or `fresh` stored and -1 returned.
    std::int32_t findOrAdd(std::uint64_t key, std::uint32_t length, bool stressed,
                           std::size_t position, std::int32_t fresh) {
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        const std::uint64_t tag = tagOf(length, stressed, position);
        for (std::size_t i = indexOf(key, tag);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[i];
            if (slot.index < 0) {
                slot = {key, tag, fresh};
                ++m_used;
                return -1;
            }
            if (slot.key == key && slot.tag == tag)
                return slot.index;
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint64_t tag = 0;
        std::int32_t index = -1;
    };
    static std::uint64_t tagOf(std::uint32_t length, bool stressed, std::size_t position) {
        return std::uint64_t(length) | std::uint64_t(stressed) << 32 |
               std::uint64_t(position) << 33;
    }
    std::size_t indexOf(std::uint64_t key, std::uint64_t tag) const {
        return std::size_t(slotHash(key ^ slotHash(tag + 1)) >> 32) & (m_slots.size() - 1);
    }
    void grow() {
        std::vector<Slot> old(m_slots.empty() ? 512 : m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.index >= 0)
                for (std::size_t i = indexOf(slot.key, slot.tag);;
                     i = (i + 1) & (m_slots.size() - 1))
                    if (m_slots[i].index < 0) {
                        m_slots[i] = slot;
                        break;
                    }
    }
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

} // namespace

std::optional<std::vector<std::uint32_t>> G2pModel::decode(std::string_view letters) const {
    std::size_t n = letters.size();
    if (n == 0 || n > kMaxLetters)
        return std::nullopt;
    std::vector<std::uint8_t> codes;
    for (char c : letters) {
        std::uint8_t code = letterCode(c);
        if (code == 0)
            return std::nullopt;
        codes.push_back(code);
    }
    std::vector<Hypothesis> pool{{State{kBeginToken, 1}, false, 0.0f, -1, kBeginToken}};
    if (!find(kBeginToken))
        pool[0].state = State{0, 0};
    std::vector<std::vector<std::int32_t>> at(n + 1);
    MergeTable merged;
    at[0].push_back(0);

    // The best score reached at each position so far. Inside the word, an
    // extension whose bound falls below it by more than the beam's spread
    // would be pruned when its position is reached, so it is not scored at
    // all; at the end every hypothesis counts, as stress decides there.
    std::vector<float> bestAt(n + 1, -std::numeric_limits<float>::infinity());
    auto extend = [&](std::int32_t from, const Context& context, std::uint32_t token,
                      std::size_t to) {
        const Hypothesis h = pool[std::size_t(from)];
        const G2pToken& t = m_tokens[token];
        bool primary = isPrimaryStress(t.phones[0]) || isPrimaryStress(t.phones[1]);
        if (primary && h.stressed)
            return;
        if (to < n && h.score + bound(context, token) < bestAt[to] - kBeamSpread)
            return;
        Step step = advance(context, token);
        Hypothesis next{step.state, h.stressed || primary, h.score + step.logProb, from, token};
        bestAt[to] = std::max(bestAt[to], next.score);
        const auto fresh = std::int32_t(pool.size());
        const std::int32_t stored =
            merged.findOrAdd(next.state.key, next.state.length, next.stressed, to, fresh);
        if (stored < 0) {
            at[to].push_back(fresh);
            pool.push_back(next);
        } else if (pool[std::size_t(stored)].score < next.score) {
            pool[std::size_t(stored)] = next;
        }
    };

    for (std::size_t pos = 0; pos < n; ++pos) {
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
        auto reaches = [&](std::int32_t h, const Context& context, bool twoLetters) {
            const std::size_t to = pos + 1 + twoLetters;
            return to == n ||
                   pool[std::size_t(h)].score + groupBound(context, codes[pos], twoLetters) >=
                       bestAt[to] - kBeamSpread;
        };
        for (std::int32_t h : beam) {
            const Context context = contextOf(pool[std::size_t(h)].state);
            if (reaches(h, context, false))
                for (std::uint32_t token : m_oneLetter[codes[pos]])
                    extend(h, context, token, pos + 1);
            if (pos + 1 < n && reaches(h, context, true))
                for (std::uint32_t token :
                     m_twoLetters[codes[pos] * kLetterCodeCount + codes[pos + 1]])
                    extend(h, context, token, pos + 2);
        }
    }

    // Exactly one primary stress when any hypothesis has one.
    std::int32_t best = -1;
    float bestScore = 0;
    bool bestStressed = false;
    for (std::int32_t h : at[n]) {
        const Hypothesis& hyp = pool[std::size_t(h)];
        float score = hyp.score + logProb(hyp.state, kEndToken);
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
