#include "sivra/engine/pos_tagger.h"

#include "ascii_text.h"
#include "pos_data.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

namespace sivra::engine {
namespace {

using ascii::lower;

std::string_view firstTag(std::string_view tags) {
    return tags.substr(0, tags.find(' '));
}

// A hash table over the lexicon, made on first use: a look-up is a hash
// and a compare instead of a binary search's fourteen compares.
const pos::WordTags* findWord(std::string_view word) {
    static const auto* table = [] {
        auto* made = new std::unordered_map<std::string_view, const pos::WordTags*>;
        made->reserve(pos::kWordCount);
        for (std::size_t i = 0; i < pos::kWordCount; ++i)
            made->emplace(pos::kWords[i].word, &pos::kWords[i]);
        return made;
    }();
    const auto at = table->find(word);
    return at == table->end() ? nullptr : at->second;
}

std::string_view suffixTag(std::string_view word) {
    for (std::size_t length = 4; length >= 1; --length) {
        if (word.size() < length)
            continue;
        const std::string_view ending = word.substr(word.size() - length);
        for (std::size_t i = 0; i < pos::kSuffixCount; ++i)
            if (pos::kSuffixes[i].suffix == ending)
                return pos::kSuffixes[i].tag;
    }
    return {};
}

bool isNumber(std::string_view text) {
    return !text.empty() && text.front() >= '0' && text.front() <= '9' &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == '/';
           });
}

std::string_view punctuationTag(std::string_view p) {
    if (p == "." || p == "!" || p == "?")
        return ".";
    if (p == "(" || p == "[" || p == "{")
        return "-LRB-";
    if (p == ")" || p == "]" || p == "}")
        return "-RRB-";
    if (p == ",")
        return ",";
    if (p == ":" || p == ";" || p == "--" || p == "\u2026" || p == "...")
        return ":";
    if (p == "-")
        return "HYPH";
    return "\"";
}

bool isPunctuation(std::string_view text) {
    if (text.size() > 3) // the longest mark, "…" or "“", is three bytes
        return false;
    static constexpr std::string_view kMarks[] = {
        ".", "!",  "?",      "(",   "[", "{",  ")", "]",      "}",      ",",      ":",
        ";", "--", "\u2026", "...", "-", "\"", "'", "\u201c", "\u201d", "\u2018", "\u2019"};
    return std::find(std::begin(kMarks), std::end(kMarks), text) != std::end(kMarks);
}

// Tags a word the lexicon lacks: a name when capitalised inside a sentence,
// otherwise what its ending says.
std::string_view unknownTags(const TaggedToken& token, bool startsSentence) {
    const std::string_view value = token.value;
    if (!startsSentence && !value.empty() && value[0] >= 'A' && value[0] <= 'Z')
        return "NNP";
    const std::string_view tag = suffixTag(token.normal);
    if (tag.empty()) {
        if (token.normal.starts_with("un") && findWord(std::string_view(token.normal).substr(2)))
            return "JJ";
        return "NN VBP VB";
    }
    if (tag == "NNS")
        return "NNS VBZ";
    if (tag == "VBN")
        return "VBD VBN";
    return tag;
}

void startTags(std::vector<TaggedToken>& tokens) {
    bool startsSentence = true;
    for (TaggedToken& token : tokens) {
        if (isPunctuation(token.value)) {
            token.allowed = punctuationTag(token.value);
            // Quotes keep the tag table's own names; the rest is as above.
            if (token.value == "\u201c" || token.value == "\u201d")
                token.allowed = "\"";
        } else if (isNumber(token.value)) {
            token.allowed = "CD";
        } else if (const pos::WordTags* word = findWord(token.normal)) {
            token.allowed = word->tags;
        } else {
            token.allowed = unknownTags(token, startsSentence);
        }
        token.tag = firstTag(token.allowed);
        startsSentence = token.tag == "." || token.tag == ":";
    }
}

// The rules compiled once: tags as small numbers, each test's alternatives
// split, so tagging compares numbers instead of parsing strings.
class TagNames {
public:
    int idOf(std::string_view tag) {
        const auto [at, added] = m_ids.emplace(tag, int(m_names.size()));
        if (added)
            m_names.push_back(tag);
        return at->second;
    }
    int find(std::string_view tag) const {
        const auto at = m_ids.find(tag);
        return at == m_ids.end() ? -1 : at->second;
    }
    std::string_view name(int id) const { return m_names[std::size_t(id)]; }

private:
    std::unordered_map<std::string_view, int> m_ids;
    std::vector<std::string_view> m_names;
};

struct CompiledCondition {
    bool word = false;
    bool asWritten = false;
    int from = 0;
    int to = 0;
    bool anyOneCharTag = false; // "." among a tag test's alternatives
    bool ing = false;           // "*ing" among a word test's alternatives
    std::vector<int> tags;
    std::vector<int> words; // as numbers of the rules' words
};

struct CompiledRule {
    int thenAt = 0;
    int willBe = 0;
    std::vector<CompiledCondition> conditions;
};

struct CompiledRules {
    TagNames names;
    // Every word a rule tests for, numbered, so tokens are compared by
    // number instead of by text.
    TagNames words;
    // Per pass, per current tag id, the rules in their order.
    std::array<std::vector<std::vector<CompiledRule>>, 4> byTag;
};

std::vector<std::string_view> splitAt(std::string_view text, char mark) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(mark, start);
        if (end == std::string_view::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

CompiledCondition compiled(const pos::Condition& from, TagNames& names, TagNames& words) {
    CompiledCondition c;
    c.word = from.word;
    c.asWritten = from.asWritten;
    c.from = from.from;
    c.to = from.to;
    for (std::string_view value : splitAt(from.values, '|')) {
        if (!from.word && value == ".")
            c.anyOneCharTag = true;
        if (from.word && value == "*ing")
            c.ing = true;
        if (from.word)
            c.words.push_back(words.idOf(value));
        else
            c.tags.push_back(names.idOf(value));
    }
    return c;
}

const CompiledRules& compiledRules() {
    static const CompiledRules rules = [] {
        CompiledRules c;
        for (std::size_t i = 0; i < pos::kRuleCount; ++i) {
            const pos::Rule& rule = pos::kRules[i];
            const int current = c.names.idOf(rule.current);
            CompiledRule r;
            r.willBe = c.names.idOf(rule.willBe);
            r.thenAt = rule.thenAt;
            for (std::size_t k = 0; k < rule.count; ++k)
                r.conditions.push_back(compiled(rule.conditions[k], c.names, c.words));
            auto& pass = c.byTag[std::size_t(rule.pass)];
            if (pass.size() <= std::size_t(current))
                pass.resize(std::size_t(current) + 1);
            pass[std::size_t(current)].push_back(std::move(r));
        }
        return c;
    }();
    return rules;
}

// The tags of each token as numbers while the rules run (-1: a tag no rule
// names, which no rule can test for or give).
struct Working {
    int tag = -1;
    int normalWord = -1;  // the lower-cased word's number among the rules' words
    int writtenWord = -1; // the word as written
    bool ing = false;
    std::array<int, 12> allowed{};
    std::size_t allowedCount = 0;
    bool allows(int id) const {
        const auto end = allowed.begin() + long(allowedCount);
        return std::find(allowed.begin(), end, id) != end;
    }
};

Working workingOf(const TaggedToken& token, const CompiledRules& rules) {
    const TagNames& names = rules.names;
    Working w;
    w.tag = names.find(token.tag);
    w.normalWord = rules.words.find(token.normal);
    w.writtenWord = rules.words.find(token.value);
    w.ing = token.normal.size() >= 5 && std::string_view(token.normal).ends_with("ing");
    for (std::size_t start = 0;
         start < token.allowed.size() && w.allowedCount < w.allowed.size();) {
        std::size_t space = token.allowed.find(' ', start);
        if (space == std::string_view::npos)
            space = token.allowed.size();
        const int id = names.find(token.allowed.substr(start, space - start));
        if (id >= 0)
            w.allowed[w.allowedCount++] = id;
        start = space + 1;
    }
    return w;
}

bool conditionHolds(const std::vector<TaggedToken>& tokens, const std::vector<Working>& work,
                    std::size_t at, const CompiledCondition& c) {
    for (int delta = c.from; delta <= c.to; ++delta) {
        const long index = long(at) + delta;
        if (index < 0 || index >= long(tokens.size()))
            continue;
        const std::size_t i = std::size_t(index);
        if (!c.word) {
            const int tag = work[i].tag;
            if (tag >= 0 && std::find(c.tags.begin(), c.tags.end(), tag) != c.tags.end())
                return true;
            if (c.anyOneCharTag && tokens[i].tag.size() == 1)
                return true;
            continue;
        }
        const int word = c.asWritten ? work[i].writtenWord : work[i].normalWord;
        if (word >= 0 && std::find(c.words.begin(), c.words.end(), word) != c.words.end())
            return true;
        const bool ing = c.asWritten
                             ? tokens[i].value.size() >= 5 && tokens[i].value.ends_with("ing")
                             : work[i].ing;
        if (c.ing && ing)
            return true;
    }
    return false;
}

bool applyRule(std::vector<TaggedToken>& tokens, std::vector<Working>& work, std::size_t at,
               const CompiledRule& rule, const TagNames& names) {
    for (const CompiledCondition& c : rule.conditions)
        if (!conditionHolds(tokens, work, at, c))
            return false;
    const long target = long(at) + rule.thenAt;
    if (!work[at].allows(rule.willBe) || target < 0 || target >= long(tokens.size()))
        return false;
    work[std::size_t(target)].tag = rule.willBe;
    tokens[std::size_t(target)].tag = names.name(rule.willBe);
    return true;
}

void splitPiece(std::string_view piece, std::size_t index, std::vector<TaggedToken>& out) {
    auto push = [&](std::string_view value) {
        if (!value.empty())
            out.push_back({value, lower(value), {}, {}, index});
    };
    static constexpr std::string_view kOpeners[] = {"(", "[", "{", "\"", "'", "\u201c", "\u2018"};
    static constexpr std::string_view kClosers[] = {")", "]", "}", "\"", "'", "\u201d", "\u2019",
                                                    ",", ".", ";", ":",  "!", "?",      "\u2026"};
    // Most pieces are a bare word: no mark starts or ends with a letter
    // or a digit, and no contraction lacks an apostrophe.
    const auto alphanumeric = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (!piece.empty() && alphanumeric(piece.front()) && alphanumeric(piece.back()) &&
        piece.find('\'') == std::string_view::npos &&
        piece.find("\u2019") == std::string_view::npos) {
        push(piece);
        return;
    }
    for (bool found = true; found && !piece.empty();) {
        found = false;
        for (std::string_view mark : kOpeners)
            if (piece.size() > mark.size() && piece.starts_with(mark)) {
                push(mark);
                piece.remove_prefix(mark.size());
                found = true;
            }
    }
    std::vector<std::string_view> closing;
    for (bool found = true; found && !piece.empty();) {
        found = false;
        for (std::string_view mark : kClosers)
            if (piece.size() > mark.size() && piece.ends_with(mark)) {
                closing.push_back(mark);
                piece.remove_suffix(mark.size());
                found = true;
            }
    }
    // Contractions, as the tagger's corpus writes them: "do n't", "it 's".
    const std::string normal = lower(piece);
    std::size_t cut = std::string::npos;
    for (std::string_view ending : {"n't", "n\u2019t"})
        if (normal.size() > ending.size() + 1 && normal.ends_with(ending))
            cut = normal.size() - ending.size();
    for (std::string_view ending : {"'s", "'re", "'ll", "'ve", "'m", "'d"})
        if (cut == std::string::npos && normal.size() > ending.size() && normal.ends_with(ending))
            cut = normal.size() - ending.size();
    if (cut != std::string::npos) {
        push(piece.substr(0, cut));
        push(piece.substr(cut));
    } else {
        push(piece);
    }
    for (auto it = closing.rbegin(); it != closing.rend(); ++it)
        push(*it);
}

} // namespace

std::vector<TaggedToken> tokenizeForTagging(std::span<const std::string_view> pieces) {
    std::vector<TaggedToken> tokens;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        splitPiece(pieces[i], i, tokens);
    return tokens;
}

void tagTokens(std::vector<TaggedToken>& tokens) {
    startTags(tokens);
    const CompiledRules& rules = compiledRules();
    std::vector<Working> work;
    work.reserve(tokens.size());
    for (const TaggedToken& token : tokens)
        work.push_back(workingOf(token, rules));
    for (const auto& pass : rules.byTag) {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const int tag = work[i].tag;
            if (tag < 0 || std::size_t(tag) >= pass.size())
                continue;
            for (const CompiledRule& rule : pass[std::size_t(tag)])
                if (applyRule(tokens, work, i, rule, rules.names))
                    break;
        }
    }
    // A capitalised adjective or noun is a name ("Polish", "Turkey") —
    // except a word the lexicon knows opening a sentence, where the capital
    // says nothing ("Alternate hot and cold water").
    bool startsSentence = true;
    for (TaggedToken& token : tokens) {
        const char first = token.value.empty() ? ' ' : token.value[0];
        const bool opening = startsSentence && findWord(token.normal);
        if (first >= 'A' && first <= 'Z' && !opening &&
            (token.tag.starts_with('J') || token.tag.starts_with('N')))
            token.tag = "NNP";
        startsSentence =
            token.tag == "." || token.tag == ":" || (startsSentence && isPunctuation(token.value));
    }
}

PieceTags tagsOfPiece(std::span<const std::string_view> pieces, std::size_t at) {
    std::vector<TaggedToken> tokens = tokenizeForTagging(pieces);
    tagTokens(tokens);
    PieceTags tags;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].piece != at || isPunctuation(tokens[i].value))
            continue;
        tags.word = tokens[i].tag;
        tags.allowed = tokens[i].allowed;
        if (i > 0)
            tags.before = tokens[i - 1].tag;
        if (i + 1 < tokens.size())
            tags.after = tokens[i + 1].tag;
        break;
    }
    return tags;
}

std::string_view tagOfPiece(std::span<const std::string_view> pieces, std::size_t at) {
    return tagsOfPiece(pieces, at).word;
}

} // namespace sivra::engine
