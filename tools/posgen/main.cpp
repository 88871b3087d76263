// Turns a part-of-speech lexicon and its transformation rules, kept as the
// JavaScript files they are published in, into C++ tables for the engine:
//
//   sivra-posgen LEXICON.js UNKNOWN_WORDS.js RULES_DIR OUT.cpp
//
// The files are regular (one assignment or one rule member a line), so they
// are read line by line; anything unexpected stops the build with the line
// that caused it rather than leaving a rule out.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// As many tests as a rule of the engine's holds.
constexpr std::size_t kMaxConditions = 4;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "sivra-posgen: %s\n", what.c_str());
    std::exit(1);
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        fail("cannot read " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A C++ string literal for `text` (words may hold quotes and backslashes).
std::string literal(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string unquote(std::string text) {
    // 'it\'s' -> it's
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"'))
        text = text.substr(1, text.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

struct Lexicon {
    std::map<std::string, std::vector<std::string>> lists; // A_NN_VB -> [NN, VB]
    std::map<std::string, std::string> words;              // word -> A_NN_VB
};

Lexicon readLexicon(const std::string& path) {
    static const std::regex list(R"(^var (A_\S+) = \[ ?(.*?) ?\];\s*$)");
    static const std::regex dotted(R"(^lexicon\.([^ =]+) = (A_\S+);\s*$)");
    static const std::regex bracketed(
        R"(^lexicon\[ ?('(?:[^'\\]|\\.)*'|"[^"]*") ?\] ?= (A_\S+);\s*$)");
    Lexicon lexicon;
    for (const std::string& line : readLines(path)) {
        std::smatch m;
        if (std::regex_match(line, m, list)) {
            std::vector<std::string> tags;
            std::stringstream items(m[2].str());
            for (std::string tag; std::getline(items, tag, ',');) {
                tag.erase(std::remove(tag.begin(), tag.end(), ' '), tag.end());
                tags.push_back(tag);
            }
            lexicon.lists[m[1]] = tags;
        } else if (std::regex_match(line, m, dotted)) {
            lexicon.words[m[1]] = m[2];
        } else if (std::regex_match(line, m, bracketed)) {
            lexicon.words[unquote(m[1])] = m[2];
        } else if (line.starts_with("lexicon")) {
            fail("unread lexicon line: " + line);
        }
    }
    return lexicon;
}

std::vector<std::pair<std::string, std::string>> readSuffixes(const std::string& path) {
    static const std::regex entry(R"(^unknownWordsPOS\.(\w+) = '([A-Z$]+)';\s*$)");
    std::vector<std::pair<std::string, std::string>> suffixes;
    for (const std::string& line : readLines(path)) {
        std::smatch m;
        if (std::regex_match(line, m, entry))
            suffixes.emplace_back(m[1], m[2]);
        else if (line.starts_with("unknownWordsPOS."))
            fail("unread suffix line: " + line);
    }
    return suffixes;
}

struct Condition {
    bool word = false; // the word (lower-cased or as written) rather than its tag
    bool asWritten = false;
    int from = 0, to = 0;
    std::vector<std::string> values;
};

struct Rule {
    int pass = 0;
    std::string current;
    std::vector<Condition> conditions;
    int thenAt = 0;
    std::string willBe;
};

std::vector<std::string> alternatives(const std::string& pattern, const std::string& line) {
    // /^NN$|^NNS$/ -> NN, NNS
    std::vector<std::string> values;
    // /..ing$/: a word of two letters or more before "ing".
    if (pattern == "..ing$")
        return {"*ing"};
    std::stringstream parts(pattern);
    for (std::string part; std::getline(parts, part, '|');) {
        if (part.size() < 3 || part.front() != '^' || part.back() != '$')
            fail("unread pattern: " + line);
        std::string value = part.substr(1, part.size() - 2);
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            unescaped += value[i];
        }
        values.push_back(unescaped);
    }
    return values;
}

void readRules(const std::string& path, int pass, std::vector<Rule>& rules) {
    static const std::regex key(R"(^  ('?[^ :']+'?): \[\s*$)");
    static const std::regex atDelta(
        R"(\{ op: K\.TEST_VALUE_AT_DELTA, operand: \{ property: '(\w+)', delta: (-?\d+) \}, matches: /(.*)/ \},?\s*$)");
    static const std::regex inRange(
        R"(\{ op: K\.TEST_VALUE_IN_RANGE, operand: \{ property: '(\w+)', range: \[ ?(-?\d+), ?(-?\d+) ?\] \}, matches: /(.*)/ \},?\s*$)");
    static const std::regex thenAt(R"(^\s*thenPosAt: (-?\d+),\s*$)");
    static const std::regex willBe(R"(^\s*willBe: '([^']+)'\s*$)");
    std::string current;
    Rule rule;
    for (const std::string& line : readLines(path)) {
        std::smatch m;
        if (std::regex_match(line, m, key)) {
            current = unquote(m[1]);
        } else if (std::regex_search(line, m, atDelta) || std::regex_search(line, m, inRange)) {
            Condition c;
            const std::string property = m[1];
            c.word = property != "pos";
            c.asWritten = property == "value";
            c.from = std::stoi(m[2]);
            c.to = m.size() == 5 ? std::stoi(m[3]) : c.from;
            c.values = alternatives(m[m.size() - 1], line);
            rule.conditions.push_back(c);
        } else if (std::regex_match(line, m, thenAt)) {
            rule.thenAt = std::stoi(m[1]);
        } else if (std::regex_match(line, m, willBe)) {
            if (current.empty() || rule.conditions.empty())
                fail("rule without a tag or a test: " + line);
            rule.pass = pass;
            rule.current = current;
            rule.willBe = m[1];
            rules.push_back(rule);
            rule = {};
        } else if (line.find("op: K.") != std::string::npos) {
            fail("unread rule line: " + line);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5)
        fail("usage: sivra-posgen LEXICON.js UNKNOWN_WORDS.js RULES_DIR OUT.cpp");
    const Lexicon lexicon = readLexicon(argv[1]);
    const auto suffixes = readSuffixes(argv[2]);
    const std::string dir = argv[3];
    std::vector<Rule> rules;
    // The order the rules are applied in: looking back before looking
    // ahead, and rules on a word before rules on tags.
    const char* files[] = {"value-rules-le0.js", "pos-rules-le0.js", "value-rules-ge0.js",
                           "pos-rules-ge0.js"};
    for (int pass = 0; pass < 4; ++pass)
        readRules(dir + "/" + files[pass], pass, rules);
    if (lexicon.words.size() < 10000 || rules.size() < 200 || suffixes.size() < 10)
        fail("the sources are smaller than expected");

    std::ofstream out(argv[4]);
    out << "// Generated by sivra-posgen from the part-of-speech lexicon and rules in\n"
           "// data/wink; do not edit.\n"
           "#include \"pos_data.h\"\n\nnamespace sivra::engine::pos {\n\n";
    out << "const WordTags kWords[] = {\n";
    std::size_t longest = 0;
    for (const auto& [word, list] : lexicon.words) {
        const auto found = lexicon.lists.find(list);
        if (found == lexicon.lists.end())
            fail("unknown tag list " + list);
        longest = std::max(longest, found->second.size());
        std::string tags;
        for (const std::string& tag : found->second)
            tags += (tags.empty() ? "" : " ") + tag;
        out << "    {" << literal(word) << ", " << literal(tags) << "},\n";
    }
    out << "};\nconst std::size_t kWordCount = " << lexicon.words.size() << ";\n\n";
    out << "const Suffix kSuffixes[] = {\n";
    for (const auto& [suffix, tag] : suffixes)
        out << "    {" << literal(suffix) << ", " << literal(tag) << "},\n";
    out << "};\nconst std::size_t kSuffixCount = " << suffixes.size() << ";\n\n";
    out << "const Rule kRules[] = {\n";
    for (const Rule& rule : rules) {
        if (rule.conditions.size() > kMaxConditions)
            fail("a rule with more tests than the engine takes");
        out << "    {" << rule.pass << ", " << literal(rule.current) << ", " << rule.thenAt << ", "
            << literal(rule.willBe) << ", " << rule.conditions.size() << ", {";
        for (const Condition& c : rule.conditions) {
            std::string values;
            for (const std::string& v : c.values)
                values += (values.empty() ? "" : "|") + v;
            out << "{" << (c.word ? "true" : "false") << ", " << (c.asWritten ? "true" : "false")
                << ", " << c.from << ", " << c.to << ", " << literal(values) << "}, ";
        }
        out << "}},\n";
    }
    out << "};\nconst std::size_t kRuleCount = " << rules.size()
        << ";\n\n} // namespace "
           "sivra::engine::pos\n";
    return out ? 0 : 1;
}
