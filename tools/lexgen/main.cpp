// Build-time generator: CMU Pronouncing Dictionary (npm package form) ->
// C++ source holding the lexicon tables described in lexicon_format.h.
//
//   sivra-lexgen <index.js> <output.cpp>

#include "arpabet.h"
#include "cmudict_reader.h"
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

using sivra::tools::Headword;

[[noreturn]] void fail(const std::string& message) {
    sivra::tools::fail("sivra-lexgen", message);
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
    std::vector<sivra::engine::LexiconVariantRecord> variants;
    std::vector<std::uint32_t> slots;
};

std::string ipaOf(const std::string& key, const Headword& headword) {
    std::string ipa, error;
    if (!sivra::engine::arpabetToIpa(headword.phones, ipa, error))
        fail(key + ": " + error);
    // Transcriptions write the r sound as "r"; the turned r must never
    // reach a user, whatever the source data holds.
    ipa = replaceAll(ipa, "ɹ", "r");
    if (ipa.empty() || ipa.size() > 255 || key.size() > 255 || headword.variant > 255)
        fail(key + ": entry out of range");
    return ipa;
}

class TextBlob {
public:
    explicit TextBlob(std::string& text) : m_text(text) {}
    // Values that several keys share are stored once.
    std::uint32_t addValue(const std::string& ipa) {
        auto [it, fresh] = m_valueOffsets.try_emplace(ipa, 0);
        if (fresh) {
            it->second = static_cast<std::uint32_t>(m_text.size());
            m_text += ipa;
        }
        return it->second;
    }
    std::uint32_t addKey(const std::string& key) {
        auto offset = static_cast<std::uint32_t>(m_text.size());
        m_text += key;
        return offset;
    }

private:
    std::string& m_text;
    std::unordered_map<std::string, std::uint32_t> m_valueOffsets;
};

// Every distinct pronunciation of a word that has more than one, first
// occurrence kept; a variant that repeats an earlier one adds nothing.
void addVariants(const std::string& key, std::uint32_t keyOffset, const std::vector<Headword>& list,
                 TextBlob& blob, Tables& t) {
    std::vector<std::pair<int, std::string>> distinct;
    for (const Headword& headword : list) {
        std::string ipa = ipaOf(key, headword);
        bool seen = std::any_of(distinct.begin(), distinct.end(),
                                [&](const auto& d) { return d.second == ipa; });
        if (!seen)
            distinct.emplace_back(headword.variant, std::move(ipa));
    }
    if (distinct.size() < 2)
        return;
    for (const auto& [number, ipa] : distinct)
        t.variants.push_back({keyOffset, blob.addValue(ipa), static_cast<std::uint8_t>(key.size()),
                              static_cast<std::uint8_t>(ipa.size()),
                              static_cast<std::uint8_t>(number)});
}

Tables buildTables(const std::map<std::string, std::vector<Headword>>& words) {
    Tables t;
    TextBlob blob(t.text);
    for (const auto& [key, list] : words) { // std::map: bytewise key order
        const std::string ipa = ipaOf(key, list.front());
        const std::uint32_t keyOffset = blob.addKey(key);
        t.records.push_back({keyOffset, blob.addValue(ipa), static_cast<std::uint8_t>(key.size()),
                             static_cast<std::uint8_t>(ipa.size())});
        addVariants(key, keyOffset, list, blob, t);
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
    out << "const LexiconVariantRecord kLexiconVariants[] = {\n";
    for (const auto& v : t.variants)
        out << '{' << v.keyOffset << ',' << v.valueOffset << ',' << int(v.keyLength) << ','
            << int(v.valueLength) << ',' << int(v.number) << "},\n";
    out << "};\n\nconst std::size_t kLexiconVariantCount = " << t.variants.size() << ";\n\n";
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
    auto headwords = sivra::tools::readPronunciations(argv[1], "sivra-lexgen");
    if (headwords.empty())
        fail("no entries read");
    writeSource(argv[2], buildTables(headwords));
    return 0;
}
