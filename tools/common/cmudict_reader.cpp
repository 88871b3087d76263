/*
 * Turns a dictionary text file into sorted maps from lower-case headword to phone strings.
 * readPronunciations passes the file line by line through parseLine, takes the variant number off
 * the word, filters what is left and sorts each word's entries; readHeadwords builds on it and
 * keeps one entry per word. Bad input ends the process through fail, so callers have no error
 * value to check.
 */
#include "cmudict_reader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace sivra::tools {
namespace {

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}
bool isKeyChar(char c) {
    return isLetter(c) || c == '\'' || c == '.' || c == '-';
}

std::string trim(std::string_view s) {
    auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

// Lines look like `  "word(2)": "W ER1 D # comment",`. Anything else is
// framing (the export statement, braces) and is skipped.
bool parseLine(const std::string& line, std::string& word, std::string& phones, const char* tool) {
    auto open = line.find('"');
    if (open == std::string::npos)
        return false;
    auto close = line.find("\": \"", open + 1);
    if (close == std::string::npos)
        return false;
    auto end = line.rfind('"');
    // The value's opening quote sits at close + 3. If that is also the last quote, the value is
    // never closed and the line is skipped.
    if (end <= close + 3)
        return false;
    if (line.find('\\') != std::string::npos)
        fail(tool, "escaped character in line: " + line);
    word = line.substr(open + 1, close - open - 1);
    phones = line.substr(close + 4, end - close - 4);
    if (auto hash = phones.find('#'); hash != std::string::npos)
        phones.resize(hash);
    phones = trim(phones);
    return true;
}

} // namespace

void fail(const char* tool, const std::string& message) {
    std::cerr << tool << ": " << message << '\n';
    std::exit(1);
}

std::map<std::string, std::vector<Headword>> readPronunciations(const char* path,
                                                                const char* tool) {
    std::ifstream in(path);
    if (!in)
        fail(tool, std::string("cannot open ") + path);
    std::map<std::string, std::vector<Headword>> words;
    std::string line, word, phones;
    while (std::getline(in, line)) {
        if (!parseLine(line, word, phones, tool))
            continue;
        int variant = 1;
        // "word(2)" gives variant 2 and "word": stoi stops at the closing parenthesis. This must
        // come before the digit test below, which would otherwise drop every numbered variant.
        if (word.size() > 3 && word.back() == ')') {
            auto paren = word.rfind('(');
            variant = std::stoi(word.substr(paren + 1));
            word.resize(paren);
        }
        std::transform(word.begin(), word.end(), word.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        if (word.empty() || !isLetter(word[0]) ||
            std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // Runs after the quiet skips, so it stops only on words that start with a letter and hold
        // no digit.
        if (!std::all_of(word.begin(), word.end(), isKeyChar))
            fail(tool, "headword outside the key alphabet: " + word);
        words[word].push_back(Headword{variant, phones});
    }
    for (auto& [key, list] : words)
        std::stable_sort(list.begin(), list.end(), [](const Headword& a, const Headword& b) {
            return a.variant < b.variant;
        });
    return words;
}

std::map<std::string, Headword> readHeadwords(const char* path, const char* tool) {
    std::map<std::string, Headword> headwords;
    // A key is created together with its first entry, so front() exists, and after the sort it is
    // the lowest variant.
    for (auto& [key, list] : readPronunciations(path, tool))
        headwords.emplace(key, list.front());
    return headwords;
}

} // namespace sivra::tools
