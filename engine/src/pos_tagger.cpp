#include "sivra/engine/pos_tagger.h"

#include "pos_data.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

namespace sivra::engine {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c | 0x20);
    return out;
}

std::string_view firstTag(std::string_view tags) {
    return tags.substr(0, tags.find(' '));
}

bool allows(std::string_view tags, std::string_view tag) {
    for (std::size_t start = 0; start < tags.size();) {
        std::size_t space = tags.find(' ', start);
        if (space == std::string_view::npos)
            space = tags.size();
        if (tags.substr(start, space - start) == tag)
            return true;
        start = space + 1;
    }
    return false;
}

const pos::WordTags* findWord(std::string_view word) {
    const pos::WordTags* begin = pos::kWords;
    const pos::WordTags* end = pos::kWords + pos::kWordCount;
    const auto* at =
        std::lower_bound(begin, end, word,
                         [](const pos::WordTags& w, std::string_view key) { return w.word < key; });
    return at != end && at->word == word ? at : nullptr;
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

bool valueMatches(std::string_view values, std::string_view text, bool isTag) {
    std::size_t start = 0;
    while (start <= values.size()) {
        std::size_t bar = values.find('|', start);
        if (bar == std::string_view::npos)
            bar = values.size();
        const std::string_view value = values.substr(start, bar - start);
        if (value == text)
            return true;
        if (isTag && value == "." && text.size() == 1)
            return true;
        if (!isTag && value == "*ing" && text.size() >= 5 && text.ends_with("ing"))
            return true;
        start = bar + 1;
    }
    return false;
}

bool conditionHolds(const std::vector<TaggedToken>& tokens, std::size_t at,
                    const pos::Condition& c) {
    for (int delta = c.from; delta <= c.to; ++delta) {
        const long index = long(at) + delta;
        if (index < 0 || index >= long(tokens.size()))
            continue;
        const TaggedToken& t = tokens[std::size_t(index)];
        const std::string_view text = !c.word       ? t.tag
                                      : c.asWritten ? t.value
                                                    : std::string_view(t.normal);
        if (valueMatches(c.values, text, !c.word))
            return true;
    }
    return false;
}

bool applyRule(std::vector<TaggedToken>& tokens, std::size_t at, const pos::Rule& rule) {
    for (std::size_t k = 0; k < rule.count; ++k)
        if (!conditionHolds(tokens, at, rule.conditions[k]))
            return false;
    const long target = long(at) + rule.thenAt;
    if (!allows(tokens[at].allowed, rule.willBe) || target < 0 || target >= long(tokens.size()))
        return false;
    tokens[std::size_t(target)].tag = rule.willBe;
    return true;
}

// The rules of each pass by the tag they start from, in their order.
constexpr int kPasses = 4;
using RuleIndex =
    std::array<std::unordered_map<std::string_view, std::vector<const pos::Rule*>>, kPasses>;

const RuleIndex& ruleIndex() {
    static const RuleIndex index = [] {
        RuleIndex built;
        for (std::size_t i = 0; i < pos::kRuleCount; ++i)
            built[std::size_t(pos::kRules[i].pass)][pos::kRules[i].current].push_back(
                &pos::kRules[i]);
        return built;
    }();
    return index;
}

void splitPiece(std::string_view piece, std::size_t index, std::vector<TaggedToken>& out) {
    auto push = [&](std::string_view value) {
        if (!value.empty())
            out.push_back({value, lower(value), {}, {}, index});
    };
    static constexpr std::string_view kOpeners[] = {"(", "[", "{", "\"", "'", "\u201c", "\u2018"};
    static constexpr std::string_view kClosers[] = {")", "]", "}", "\"", "'", "\u201d", "\u2019",
                                                    ",", ".", ";", ":",  "!", "?",      "\u2026"};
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
    const RuleIndex& index = ruleIndex();
    for (const auto& pass : index) {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const auto rules = pass.find(tokens[i].tag);
            if (rules == pass.end())
                continue;
            for (const pos::Rule* rule : rules->second)
                if (applyRule(tokens, i, *rule))
                    break;
        }
    }
    // A capitalised adjective or noun is a name ("Polish", "Turkey").
    for (TaggedToken& token : tokens) {
        const char first = token.value.empty() ? ' ' : token.value[0];
        if (first >= 'A' && first <= 'Z' &&
            (token.tag.starts_with('J') || token.tag.starts_with('N')))
            token.tag = "NNP";
    }
}

std::string_view tagOfPiece(std::span<const std::string_view> pieces, std::size_t at) {
    std::vector<TaggedToken> tokens = tokenizeForTagging(pieces);
    tagTokens(tokens);
    for (const TaggedToken& token : tokens)
        if (token.piece == at && !isPunctuation(token.value))
            return token.tag;
    return {};
}

} // namespace sivra::engine
