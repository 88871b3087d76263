#include "sivra/engine/accent.h"

#include "british_words.h"
#include "sivra/engine/lexicon.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sivra::engine {
namespace {

using british::Letters;

enum class Kind { Vowel, Consonant, Stress, Other };

// One IPA symbol or two (a long vowel, a diphthong, an affricate with a
// yod): a few bytes kept in place, as every word read in British is cut
// into a dozen of them.
class Symbol {
public:
    Symbol() = default;
    Symbol(std::string_view text) { assign(text); }
    void assign(std::string_view text) {
        m_size = std::uint8_t(std::min(text.size(), sizeof m_bytes));
        std::copy_n(text.data(), m_size, m_bytes);
    }
    Symbol& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    Symbol& operator+=(std::string_view text) {
        const std::size_t n = std::min(text.size(), sizeof m_bytes - m_size);
        std::copy_n(text.data(), n, m_bytes + m_size);
        m_size = std::uint8_t(m_size + n);
        return *this;
    }
    std::string_view view() const { return {m_bytes, m_size}; }
    operator std::string_view() const { return view(); }
    bool operator==(std::string_view text) const { return view() == text; }
    bool empty() const { return m_size == 0; }
    void clear() { m_size = 0; }

private:
    char m_bytes[15] = {};
    std::uint8_t m_size = 0;
};

struct Segment {
    Symbol text;
    Kind kind;
    bool stressed = false; // a vowel whose syllable carries a stress mark
};

std::size_t utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

char32_t codePointAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    length = std::min(text.size() - at, utf8Length(lead));
    if (length == 1)
        return lead;
    char32_t c = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return c;
}

bool isVowelSymbol(char32_t c) {
    switch (c) {
    case U'a':
    case U'e':
    case U'i':
    case U'o':
    case U'u':
    case U'æ':
    case U'ɑ':
    case U'ɒ':
    case U'ɔ':
    case U'ə':
    case U'ɛ':
    case U'ɜ':
    case U'ɪ':
    case U'ʊ':
    case U'ʌ':
        return true;
    default:
        return false;
    }
}

// A diphthong's second half after its first: aɪ aʊ eɪ ɔɪ oʊ əʊ ɪə eə ʊə.
bool endsDiphthong(char32_t first, char32_t second) {
    switch (first) {
    case U'a':
        return second == U'ɪ' || second == U'ʊ';
    case U'e':
        return second == U'ɪ' || second == U'ə';
    case U'ɔ':
        return second == U'ɪ';
    case U'o':
    case U'ə':
        return second == U'ʊ';
    case U'ɪ':
    case U'ʊ':
        return second == U'ə';
    default:
        return false;
    }
}

// Vowels whole (a long mark or a diphthong's second half with them), the
// affricates tʃ and dʒ whole, every other symbol alone. Measured by code
// point, not by trying each symbol: this runs for every word read in
// British.
void segmentsOf(std::string_view ipa, std::vector<Segment>& out) {
    out.clear();
    out.reserve(ipa.size());
    bool stressPending = false;
    for (std::size_t at = 0; at < ipa.size();) {
        std::size_t n = 0;
        const char32_t c = codePointAt(ipa, at, n);
        if (c == U'ˈ' || c == U'ˌ') {
            out.push_back({Symbol(ipa.substr(at, n)), Kind::Stress});
            stressPending = true;
            at += n;
            continue;
        }
        std::size_t length = n;
        if (isVowelSymbol(c)) {
            if (at + length < ipa.size()) {
                std::size_t m = 0;
                const char32_t next = codePointAt(ipa, at + length, m);
                if (next == U'ː' || endsDiphthong(c, next))
                    length += m;
            }
            out.push_back({Symbol(ipa.substr(at, length)), Kind::Vowel, stressPending});
            stressPending = false;
            at += length;
            continue;
        }
        if ((c == U't' || c == U'd') && at + 1 < ipa.size()) {
            std::size_t m = 0;
            const char32_t next = codePointAt(ipa, at + 1, m);
            if ((c == U't' && next == U'ʃ') || (c == U'd' && next == U'ʒ'))
                length += m;
        }
        const bool letter = (c >= U'a' && c <= U'z') || c >= 0x80;
        out.push_back({Symbol(ipa.substr(at, length)), letter ? Kind::Consonant : Kind::Other});
        at += length;
    }
}

bool isVowelLetter(char c) {
    return std::string_view("aeiouy").find(c) != std::string_view::npos;
}

// The written vowels of a word, one group of letters for each vowel it is
// heard to have, when the count can be told: a final silent e goes
// ("tune"), a syllabic -le stays ("castle"), y is a vowel but first or
// before a vowel, w after a vowel belongs to it ("law", "new").
void vowelGroups(const Letters& word,
                 std::vector<std::pair<std::size_t, std::string_view>>& groups) {
    groups.clear();
    const std::string_view w = word.text;
    for (std::size_t i = 0; i < w.size();) {
        // y first or before a vowel, and u after q, are consonants.
        const bool vowel =
            isVowelLetter(w[i]) &&
            !(w[i] == 'y' && (i == 0 || (i + 1 < w.size() && isVowelLetter(w[i + 1])))) &&
            !(w[i] == 'u' && i > 0 && w[i - 1] == 'q');
        if (!vowel) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < w.size() && isVowelLetter(w[end]) && w[end] != 'y')
            ++end;
        // w after a vowel belongs to it; after e even before a vowel
        // ("newest", "steward").
        if (end < w.size() && w[end] == 'w' &&
            (end + 1 == w.size() || !isVowelLetter(w[end + 1]) || w[end - 1] == 'e'))
            ++end;
        groups.emplace_back(i, w.substr(i, end - i));
        i = end;
    }
    const std::size_t n = w.size();
    if (groups.size() > 1 && groups.back().second == "e" && groups.back().first == n - 1 &&
        !(n >= 3 && w[n - 2] == 'l' && !isVowelLetter(w[n - 3])))
        groups.pop_back();
    // "-es", "-ed" after a silent e: "makes", "named" (not "wanted").
    if (groups.size() > 1 && groups.back().second == "e" && groups.back().first == n - 2 &&
        (w.ends_with("es") || w.ends_with("ed")) && n >= 4 &&
        std::string_view("sxzcgtd").find(w[n - 3]) == std::string_view::npos)
        groups.pop_back();
}

struct Word {
    std::vector<Segment>& s;
    const Letters& letters;
};

std::optional<std::size_t> nextIndex(const std::vector<Segment>& s, std::size_t i,
                                     bool skipStress = true) {
    for (std::size_t k = i + 1; k < s.size(); ++k)
        if (!(skipStress && s[k].kind == Kind::Stress))
            return k;
    return std::nullopt;
}

bool vowelAt(const std::vector<Segment>& s, std::optional<std::size_t> i) {
    return i && s[*i].kind == Kind::Vowel;
}

// The consonant just after segment i, stress marks skipped, or "".
std::string_view consonantAfter(const std::vector<Segment>& s, std::size_t i) {
    for (std::size_t k = i + 1; k < s.size(); ++k) {
        if (s[k].kind == Kind::Stress)
            continue;
        return s[k].kind == Kind::Consonant ? s[k].text.view() : std::string_view();
    }
    return {};
}

bool isLast(const std::vector<Segment>& s, std::size_t i) {
    return std::none_of(s.begin() + long(i) + 1, s.end(), [](const Segment& t) {
        return t.kind == Kind::Vowel || t.kind == Kind::Consonant;
    });
}

// The consonant just before segment i, stress marks skipped, or "".
std::string_view consonantBefore(const std::vector<Segment>& s, std::size_t i) {
    for (std::size_t k = i; k-- > 0;) {
        if (s[k].kind == Kind::Stress)
            continue;
        return s[k].kind == Kind::Consonant ? s[k].text.view() : std::string_view();
    }
    return {};
}

bool holds(std::string_view text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](std::string_view p) { return text.find(p) != std::string_view::npos; });
}

void yod(Word& w, std::size_t v, const std::optional<std::string_view>& letters) {
    const std::string_view before = consonantBefore(w.s, v);
    const bool coronal = before == "t" || before == "d" || before == "n" || before == "θ";
    const bool sume =
        (before == "s" || before == "z") && w.letters.text.find("sume") != std::string::npos;
    if (!coronal && !sume)
        return;
    bool spelledU = false;
    if (letters)
        spelledU = *letters == "u" || *letters == "ew" || *letters == "eu" || *letters == "ue" ||
                   *letters == "ui" || *letters == "eue";
    else
        spelledU = holds(w.letters.text, {"u", "ew"}) && !holds(w.letters.text, {"oo"});
    if (!spelledU || (letters && *letters == "ui" && before != "n"))
        return;
    // "student": the t after s takes the yod; "true", "rule" have r, l.
    for (std::size_t k = v; k-- > 0;)
        if (w.s[k].kind == Kind::Consonant) {
            w.s[k].text += "j";
            break;
        }
}

// What a vowel before an r becomes: the r kept before a vowel (linking
// inside the word), dropped otherwise, with the centring diphthongs of
// NEAR, SQUARE and CURE.
void rColoured(Word& w, std::size_t v, std::size_t r,
               const std::optional<std::string_view>& letters) {
    auto& s = w.s;
    const bool linking = vowelAt(s, nextIndex(s, r));
    Symbol& vowel = s[v].text;
    const std::string& spelling = w.letters.text;
    if (vowel == "ʊ" || vowel == "uː")
        yod(w, v, letters); // during, endure
    if (!linking) {
        if (vowel == "ɪ" || vowel == "iː")
            vowel = "ɪə";
        else if (vowel == "uː")
            vowel = "ʊə";
        else if (vowel == "e")
            vowel = "eə";
        else if (vowel == "ʊ")
            vowel = "ʊə";
        else if (vowel == "aɪ" || vowel == "aʊ")
            vowel += "ə";
        s[r].kind = Kind::Other;
        s[r].text.clear();
        return;
    }
    if (vowel == "ɜː" && british::isStrutBeforeR(spelling)) {
        vowel = "ʌ"; // hurry, worry, courage
    } else if (vowel == "ɑː" && letters && *letters == "o") {
        vowel = "ɒ"; // sorry, borrow
    } else if (vowel == "ɔː" && ((letters && *letters == "o" && holds(spelling, {"orr"})) ||
                                 british::isLotBeforeR(spelling))) {
        vowel = "ɒ"; // orange, forest, majority, quarrel
    } else if (vowel == "ɪ" || vowel == "iː") {
        // spirit, mirror, lyric keep KIT; serious, period, hero are NEAR.
        if (!(vowel == "ɪ" && letters && (*letters == "i" || *letters == "y")))
            vowel = "ɪə";
    } else if (vowel == "e") {
        // vary, parent, area, dairy are SQUARE; very, merry, America DRESS.
        // An American e before r spelt a is SQUARE before e, i and y
        // (vary, parent, various), TRAP before a, o, u and a second r
        // (marathon, baron, marry), which American merges with it.
        const std::size_t ar = spelling.find("ar");
        const char afterAr =
            ar != std::string::npos && ar + 2 < spelling.size() ? spelling[ar + 2] : 0;
        const bool spelledA = letters ? letters->front() == 'a' : ar != std::string::npos;
        if (letters && (*letters == "ai" || *letters == "ea" || *letters == "ei"))
            vowel = "eə";
        else if (spelledA && (afterAr == 'e' || afterAr == 'i' || afterAr == 'y'))
            vowel = "eə";
        else if (spelledA && (afterAr == 'a' || afterAr == 'o' || afterAr == 'u' || afterAr == 'r'))
            vowel = "æ";
    } else if (vowel == "ʊ" || vowel == "uː") {
        vowel = "ʊə";
    }
}

// American ɑː in THOUGHT words (caught, dawn, bought, falling), which it
// merges with LOT.
bool isThoughtAsLot(const Word& w, std::size_t v, const std::optional<std::string_view>& letters) {
    const std::string& spelling = w.letters.text;
    if (!letters)
        return holds(spelling, {"au", "aw"});
    return letters->starts_with("au") || letters->starts_with("aw") ||
           (*letters == "ou" && holds(spelling, {"ought"})) ||
           (*letters == "a" && holds(spelling, {"aw", "alk"})) ||
           (*letters == "a" && consonantAfter(w.s, v) == "l" && consonantBefore(w.s, v) != "w");
}

// LOT is spelt with o, or with a after w and qu (watch, quality); PALM
// keeps its a (father, spa).
bool isLot(const Word& w, std::size_t v, const std::optional<std::string_view>& letters) {
    // The French en and an of genre, encore, entree.
    if (letters && letters->front() == 'e')
        return true;
    if (letters)
        return letters->front() == 'o' ||
               (letters->front() == 'a' && consonantBefore(w.s, v) == "w");
    return holds(w.letters.text, {"o"}) || consonantBefore(w.s, v) == "w";
}

// CLOTH is spelt with o (off, long, dog) or ou before gh (cough); after w,
// a before n, sh, ch, d or a second l too (want, wash, swan, wallet, not
// water, walk, wall). THOUGHT keeps au, aw, al, ough, augh, oa.
bool isCloth(const Word& w, std::size_t v, const std::optional<std::string_view>& letters) {
    const std::string& spelling = w.letters.text;
    if (!letters)
        return holds(spelling, {"o"}) &&
               !holds(spelling, {"au", "aw", "al", "ough", "augh", "oa", "oo"});
    const std::string_view after = consonantAfter(w.s, v);
    if (*letters == "a" && consonantBefore(w.s, v) == "w") {
        // wallet, swallow; not wall, wallpaper.
        const std::size_t wall = spelling.find("wall");
        const bool wallBeforeVowel = wall != std::string::npos && wall + 4 < spelling.size() &&
                                     isVowelLetter(spelling[wall + 4]);
        return after == "n" || after == "ʃ" || after == "tʃ" || after == "d" || after == "ŋ" ||
               after == "m" || (after == "l" && wallBeforeVowel);
    }
    // catalogue, dialogue: the o of -log.
    if ((spelling.ends_with("log") || spelling.ends_with("logue") ||
         spelling.ends_with("logues")) &&
        isLast(w.s, v + 1))
        return true;
    return *letters == "o" ||
           (*letters == "ou" && holds(spelling, {"ough"}) && !holds(spelling, {"ought"}));
}

// The weak first syllable of "convert", "combine", "profound", which the
// American dictionary writes with a full vowel.
bool isWeakPrefix(const Word& w, std::size_t v) {
    const std::string& spelling = w.letters.text;
    if (w.s[v].stressed || !(spelling.starts_with("con") || spelling.starts_with("com") ||
                             spelling.starts_with("pro")))
        return false;
    for (std::size_t k = 0; k < v; ++k)
        if (w.s[k].kind == Kind::Vowel)
            return false;
    const auto next = std::find_if(w.s.begin() + long(v) + 1, w.s.end(),
                                   [](const Segment& s) { return s.kind == Kind::Vowel; });
    return next != w.s.end() && next->stressed;
}

void vowelOnItsOwn(Word& w, std::size_t v, const std::optional<std::string_view>& letters) {
    Symbol& vowel = w.s[v].text;
    if ((vowel == "oʊ" || vowel == "ɑː") && isWeakPrefix(w, v)) {
        vowel = "ə";
    } else if (vowel == "oʊ") {
        vowel = "əʊ";
    } else if (vowel == "ɑː") {
        if (isThoughtAsLot(w, v, letters))
            vowel = "ɔː";
        else if (!w.s[v].stressed && isLast(w.s, v))
            vowel = "ə"; // diploma, polka: a weak final a
        else if (isLot(w, v, letters))
            vowel = "ɒ";
    } else if (vowel == "ɔː") {
        if (isCloth(w, v, letters))
            vowel = "ɒ";
    } else if ((vowel == "iː" || vowel == "uː") && !w.s[v].stressed) {
        // The happY vowel and its back twin, unstressed: i, u.
        vowel = vowel == "iː" ? "i" : "u";
        if (vowel == "u")
            yod(w, v, letters);
    } else if (vowel == "uː" || vowel == "ʊ") {
        yod(w, v, letters);
    }
}

// secretary, territory, ceremony: the last syllable but one keeps no
// stress and is reduced.
void reduceEnding(Word& w) {
    const std::string& spelling = w.letters.text;
    if (spelling.size() < 6 || !(spelling.ends_with("ary") || spelling.ends_with("ery") ||
                                 spelling.ends_with("ory") || spelling.ends_with("mony")))
        return;
    auto& s = w.s;
    // From the end: i, r or n, the vowel, consonants, the secondary mark.
    std::size_t k = s.size();
    auto back = [&]() -> Segment* { return k > 0 ? &s[--k] : nullptr; };
    Segment* last = back();
    while (last && last->kind == Kind::Other && last->text.empty())
        last = back();
    if (!last || last->text != "i")
        return;
    Segment* link = back();
    while (link && link->kind == Kind::Other && link->text.empty())
        link = back();
    if (!link || (link->text != "r" && link->text != "n"))
        return;
    Segment* vowel = back();
    if (!vowel || vowel->kind != Kind::Vowel ||
        !(vowel->text == "e" || vowel->text == "eə" || vowel->text == "ɔː" || vowel->text == "əʊ"))
        return;
    while (Segment* before = back()) {
        if (before->kind == Kind::Stress) {
            if (before->text == "ˌ") {
                before->text.clear();
                before->kind = Kind::Other;
                vowel->text = "ə";
            }
            return;
        }
        if (before->kind != Kind::Consonant)
            return;
    }
}

// miniature, furniture: a weak -ture is /tʃə/.
void tureEnding(Word& w) {
    auto& s = w.s;
    if (!(w.letters.text.ends_with("ture") || w.letters.text.ends_with("tures")))
        return;
    for (std::size_t k = s.size(); k-- > 1;)
        if (s[k].kind == Kind::Vowel) {
            if (s[k].text == "ʊə" && s[k - 1].text == "tʃ" && !s[k].stressed)
                s[k].text = "ə";
            return;
        }
}

// fertile, mobile, hostile: -ile is /aɪl/.
void ileEnding(Word& w) {
    auto& s = w.s;
    if (!w.letters.text.ends_with("ile") || s.size() < 2)
        return;
    if (s.back().text == "l" && s[s.size() - 2].text == "ə")
        s[s.size() - 2].text = "aɪ";
}

std::string joined(const std::vector<Segment>& s) {
    std::string out;
    out.reserve(s.size() * 2 + 8);
    for (const Segment& segment : s)
        out += segment.text.view();
    return out;
}

// Whether a reading holds anything the rules change: an r, a vowel of
// GOAT, LOT, THOUGHT, TRAP, FLEECE or GOOSE, FOOT, or a weak -ile. Most
// words read in a text ("the", "it", "and") hold none.
bool mayDiffer(std::string_view american, std::string_view letters) {
    // One pass over the bytes: r; o (only in oʊ); i and u before ː; the
    // lead and trail bytes of ɑ, ɔ (C9 91, C9 94), æ (C3 A6), ʊ (CA 8A).
    for (std::size_t k = 0; k < american.size(); ++k) {
        const auto b = static_cast<unsigned char>(american[k]);
        const auto next = k + 1 < american.size() ? static_cast<unsigned char>(american[k + 1]) : 0;
        if (b == 'r' || b == 'o')
            return true;
        if ((b == 'i' || b == 'u') && next == 0xCB)
            return true;
        if ((b == 0xC9 && (next == 0x91 || next == 0x94)) || (b == 0xC3 && next == 0xA6) ||
            (b == 0xCA && next == 0x8A))
            return true;
    }
    return letters.ends_with("ile");
}

std::string convertWord(std::string_view american, std::string_view spelling) {
    const Letters letters = british::lettersOf(spelling);
    if (auto own = british::ownReading(letters.text))
        return std::string(*own);
    if (!mayDiffer(american, letters.text))
        return std::string(american);
    // Buffers kept by each thread: a text's words are converted one after
    // another, and their segments need no memory of their own.
    thread_local std::vector<Segment> segments;
    thread_local std::vector<std::pair<std::size_t, std::string_view>> groups;
    segmentsOf(american, segments);
    vowelGroups(letters, groups);
    Word w{segments, letters};
    const std::size_t vowels = std::size_t(std::count_if(
        w.s.begin(), w.s.end(), [](const Segment& s) { return s.kind == Kind::Vowel; }));
    std::size_t nth = 0;
    const bool paired = groups.size() == vowels;
    std::optional<std::size_t> firstTrap;
    for (std::size_t i = 0; i < w.s.size(); ++i) {
        if (w.s[i].kind != Kind::Vowel)
            continue;
        std::optional<std::string_view> written;
        if (paired)
            written = groups[nth].second;
        ++nth;
        const auto next = nextIndex(w.s, i, false);
        if (next && w.s[*next].text == "r")
            rColoured(w, i, *next, written);
        else
            vowelOnItsOwn(w, i, written);
        if (w.s[i].text == "æ" && !firstTrap)
            firstTrap = i;
    }
    if (firstTrap && british::isBathWord(letters.text, [](std::string_view part) {
            return lexicon::find(part).has_value();
        }))
        w.s[*firstTrap].text = "ɑː";
    reduceEnding(w);
    tureEnding(w);
    ileEnding(w);
    return joined(w.s);
}

} // namespace

std::string_view accentId(Accent accent) noexcept {
    return accent == Accent::British ? "uk" : "us";
}

bool accentFromId(std::string_view id, Accent& accent) noexcept {
    if (id == "us")
        accent = Accent::American;
    else if (id == "uk")
        accent = Accent::British;
    else
        return false;
    return true;
}

std::string britishIpa(std::string_view american, std::string_view spelling) {
    const bool slashes = american.size() >= 2 && american.front() == '/' && american.back() == '/';
    std::string_view body = slashes ? american.substr(1, american.size() - 2) : american;
    // One word, as nearly always.
    if (body.find(' ') == std::string_view::npos && spelling.find(' ') == std::string_view::npos) {
        std::string word = convertWord(body, spelling);
        return slashes ? "/" + word + "/" : word;
    }
    // Word by word: the reading's words against the spelling's.
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= spelling.size();) {
        std::size_t space = spelling.find(' ', start);
        if (space == std::string_view::npos)
            space = spelling.size();
        if (space > start)
            words.push_back(spelling.substr(start, space - start));
        start = space + 1;
    }
    std::string out = slashes ? "/" : "";
    std::size_t k = 0;
    for (std::size_t start = 0; start <= body.size(); ++k) {
        std::size_t space = body.find(' ', start);
        if (space == std::string_view::npos)
            space = body.size();
        if (k > 0)
            out += ' ';
        const std::string_view part = body.substr(start, space - start);
        out += convertWord(part, k < words.size() ? words[k] : std::string_view());
        start = space + 1;
    }
    if (slashes)
        out += '/';
    return out;
}

} // namespace sivra::engine
