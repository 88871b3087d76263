#include "sivra/engine/g2p_model.h"

#include "arpabet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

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
    m.buildFilter();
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

// Most lookups of a decode are for n-grams the model does not hold (every
// backoff starts with one), and in a table this full a miss walks a dozen
// slots before it meets an empty one. One bit per stored key, set at load,
// turns nearly all of those walks into a single read.
void G2pModel::buildFilter() {
    m_filter.assign(kFilterBits / 64, 0);
    for (std::uint64_t slot = 0; slot <= m_slotMask; ++slot) {
        const std::uint64_t key = keyAt(slot);
        if (key != 0) {
            const std::uint64_t bit = filterBit(key);
            m_filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    }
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

G2pModel::Step G2pModel::advance(State state, std::uint32_t token) const noexcept {
    const std::uint32_t bits = m_header.bitsPerToken;
    float backoff = 0.0f;
    for (State history = state;;) {
        std::uint64_t key = extendKey(history.key, history.length, token, bits);
        if (auto slot = find(key))
            return {backoff + probAt(*slot), shortestState({key, history.length + 1})};
        if (history.length == 0)
            return {backoff + kUnseenToken, State{0, 0}};
        if (auto context = find(history.key))
            backoff += backoffAt(*context);
        history.key >>= bits;
        --history.length;
    }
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

struct BeamKey {
    std::uint64_t key;
    std::uint32_t length;
    bool stressed;
    bool operator==(const BeamKey&) const = default;
};
struct BeamKeyHash {
    std::size_t operator()(const BeamKey& k) const noexcept {
        return std::size_t(
            slotHash(k.key ^ (std::uint64_t(k.length) << 58) ^ (std::uint64_t(k.stressed) << 63)));
    }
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
    std::vector<std::unordered_map<BeamKey, std::int32_t, BeamKeyHash>> merged(n + 1);
    at[0].push_back(0);

    auto extend = [&](std::int32_t from, std::uint32_t token, std::size_t to) {
        const Hypothesis& h = pool[std::size_t(from)];
        const G2pToken& t = m_tokens[token];
        bool primary = isPrimaryStress(t.phones[0]) || isPrimaryStress(t.phones[1]);
        if (primary && h.stressed)
            return;
        Step step = advance(h.state, token);
        Hypothesis next{step.state, h.stressed || primary, h.score + step.logProb, from, token};
        BeamKey key{next.state.key, next.state.length, next.stressed};
        auto [it, fresh] = merged[to].try_emplace(key, std::int32_t(pool.size()));
        if (fresh) {
            at[to].push_back(it->second);
            pool.push_back(next);
        } else if (pool[std::size_t(it->second)].score < next.score) {
            pool[std::size_t(it->second)] = next;
        }
    };

    for (std::size_t pos = 0; pos < n; ++pos) {
        auto& beam = at[pos];
        std::sort(beam.begin(), beam.end(), [&](auto a, auto b) {
            return pool[std::size_t(a)].score > pool[std::size_t(b)].score;
        });
        if (!beam.empty()) {
            float floor = pool[std::size_t(beam[0])].score - kBeamSpread;
            std::size_t keep = 0;
            while (keep < beam.size() && keep < kBeamWidth &&
                   pool[std::size_t(beam[keep])].score >= floor)
                ++keep;
            beam.resize(keep);
        }
        for (std::int32_t h : beam) {
            for (std::uint32_t token : m_oneLetter[codes[pos]])
                extend(h, token, pos + 1);
            if (pos + 1 < n)
                for (std::uint32_t token :
                     m_twoLetters[codes[pos] * kLetterCodeCount + codes[pos + 1]])
                    extend(h, token, pos + 2);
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
