// Build-time generator: CMU Pronouncing Dictionary (npm package form) ->
// C++ source holding the lexicon tables described in lexicon_format.h.
//
//   sivra-lexgen <index.js> <output.cpp>

#include "arpabet.h"
#include "sivra/engine/lexicon_format.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using sivra::engine::kLexiconSlotCount;
using sivra::engine::kLexiconSlotMask;
using sivra::engine::lexiconSlotOf;

struct Headword {
    int variant; // 1 for the plain entry, n for "word(n)"
    std::string phones;
};

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "sivra-lexgen: " << message << '\n';
    std::exit(1);
}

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
bool parseLine(const std::string& line, std::string& word, std::string& phones) {
    auto open = line.find('"');
    if (open == std::string::npos)
        return false;
    auto close = line.find("\": \"", open + 1);
    if (close == std::string::npos)
        return false;
    auto end = line.rfind('"');
    if (end <= close + 3)
        return false;
    if (line.find('\\') != std::string::npos)
        fail("escaped character in line: " + line);
    word = line.substr(open + 1, close - open - 1);
    phones = line.substr(close + 4, end - close - 4);
    if (auto hash = phones.find('#'); hash != std::string::npos)
        phones.resize(hash);
    phones = trim(phones);
    return true;
}

std::map<std::string, Headword> readHeadwords(const char* path) {
    std::ifstream in(path);
    if (!in)
        fail(std::string("cannot open ") + path);
    std::map<std::string, Headword> headwords;
    std::string line, word, phones;
    while (std::getline(in, line)) {
        if (!parseLine(line, word, phones))
            continue;
        int variant = 1;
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
        if (!std::all_of(word.begin(), word.end(), isKeyChar))
            fail("headword outside the key alphabet: " + word);
        auto [it, inserted] = headwords.try_emplace(word, Headword{variant, phones});
        if (!inserted && variant < it->second.variant)
            it->second = Headword{variant, phones};
    }
    return headwords;
}

std::string replaceAll(const std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t done = 0;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, done)) {
        out.append(text, done, at - done).append(to);
        done = at + from.size();
    }
    return out.append(text, done);
}

struct Tables {
    std::string text;
    std::vector<sivra::engine::LexiconRecord> records;
    std::vector<std::uint32_t> slots;
};

Tables buildTables(const std::map<std::string, Headword>& headwords) {
    Tables t;
    std::unordered_map<std::string, std::uint32_t> valueOffsets;
    std::string ipa, error;
    for (const auto& [key, headword] : headwords) { // std::map: bytewise key order
        if (!sivra::lexgen::arpabetToIpa(headword.phones, ipa, error))
            fail(key + ": " + error);
        // Transcriptions write the r sound as "r"; the turned r must never
        // reach a user, whatever the source data holds.
        ipa = replaceAll(ipa, "ɹ", "r");
        if (ipa.empty() || ipa.size() > 255 || key.size() > 255)
            fail(key + ": entry out of range");
        auto keyOffset = static_cast<std::uint32_t>(t.text.size());
        t.text += key;
        auto [it, fresh] = valueOffsets.try_emplace(ipa, 0);
        if (fresh) {
            it->second = static_cast<std::uint32_t>(t.text.size());
            t.text += ipa;
        }
        t.records.push_back({keyOffset, it->second, static_cast<std::uint8_t>(key.size()),
                             static_cast<std::uint8_t>(ipa.size())});
    }
    if (t.records.size() * 2 > kLexiconSlotCount ||
        t.records.size() >= sivra::engine::kLexiconIndexMask)
        fail("too many entries for the slot table");
    t.slots.assign(kLexiconSlotCount, 0);
    for (std::uint32_t i = 0; i < t.records.size(); ++i) {
        std::string_view key(t.text.data() + t.records[i].keyOffset, t.records[i].keyLength);
        auto hash = sivra::engine::lexiconHash(key);
        auto slot = lexiconSlotOf(hash);
        while (t.slots[slot] != 0)
            slot = (slot + 1) & kLexiconSlotMask;
        t.slots[slot] = sivra::engine::lexiconSlotValue(i, hash);
    }
    return t;
}

// Octal escapes have at most three digits, so the character after one can
// never be read as part of it (unlike \x escapes).
void writeText(std::ostream& out, const std::string& text) {
    out << "alignas(64) const char kLexiconText[] =\n\"";
    std::size_t column = 0;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out << char(c);
            ++column;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out << buf;
            column += 4;
        }
        if (column >= 96) {
            out << "\"\n\"";
            column = 0;
        }
    }
    out << "\";\n\n";
}

void writeSource(const char* path, const Tables& t) {
    std::ostringstream out;
    out << "// Generated by sivra-lexgen from data/cmudict/index.js. Do not edit.\n"
           "#include \"sivra/engine/lexicon_format.h\"\n\n"
           "namespace sivra::engine::generated {\n\n";
    writeText(out, t.text);
    out << "const LexiconRecord kLexiconRecords[] = {\n";
    for (const auto& r : t.records)
        out << '{' << r.keyOffset << ',' << r.valueOffset << ',' << int(r.keyLength) << ','
            << int(r.valueLength) << "},\n";
    out << "};\n\nconst std::size_t kLexiconRecordCount = " << t.records.size() << ";\n\n";
    out << "alignas(64) const std::uint32_t kLexiconSlots[] = {\n";
    for (std::size_t i = 0; i < t.slots.size(); ++i)
        out << t.slots[i] << ((i % 16 == 15) ? ",\n" : ",");
    out << "};\n\n} // namespace sivra::engine::generated\n";

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file)
        fail(std::string("cannot write ") + path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sivra-lexgen <index.js> <output.cpp>\n";
        return 2;
    }
    auto headwords = readHeadwords(argv[1]);
    if (headwords.empty())
        fail("no entries read");
    writeSource(argv[2], buildTables(headwords));
    return 0;
}
