/*
 * Turns a space-separated string of ARPAbet phones into IPA in two passes. The first parses every
 * token into a list of phones, so an unknown one ends the call before any output is written. The
 * second walks the vowels from left to right, works out where each stress mark belongs from the
 * consonants since the vowel before, and then joins marks and symbols. The phone and cluster
 * tables are constant, so calls share no mutable state.
 */
#include "arpabet.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace sivra::engine {
namespace {

struct PhoneInfo {
    std::string_view arpa;
    std::string_view ipa;        // stressed form for AH and ER
    std::string_view unstressed; // empty: same as ipa
    bool vowel;
};

constexpr std::array kPhones{
    PhoneInfo{"AA", "ɑː", "", true},  PhoneInfo{"AE", "æ", "", true},
    PhoneInfo{"AH", "ʌ", "ə", true},  PhoneInfo{"AO", "ɔː", "", true},
    PhoneInfo{"AW", "aʊ", "", true},  PhoneInfo{"AY", "aɪ", "", true},
    PhoneInfo{"EH", "e", "", true},   PhoneInfo{"ER", "ɜːr", "ər", true},
    PhoneInfo{"EY", "eɪ", "", true},  PhoneInfo{"IH", "ɪ", "", true},
    PhoneInfo{"IY", "iː", "", true},  PhoneInfo{"OW", "oʊ", "", true},
    PhoneInfo{"OY", "ɔɪ", "", true},  PhoneInfo{"UH", "ʊ", "", true},
    PhoneInfo{"UW", "uː", "", true},  PhoneInfo{"B", "b", "", false},
    PhoneInfo{"CH", "tʃ", "", false}, PhoneInfo{"D", "d", "", false},
    PhoneInfo{"DH", "ð", "", false},  PhoneInfo{"F", "f", "", false},
    PhoneInfo{"G", "ɡ", "", false},   PhoneInfo{"HH", "h", "", false},
    PhoneInfo{"JH", "dʒ", "", false}, PhoneInfo{"K", "k", "", false},
    PhoneInfo{"L", "l", "", false},   PhoneInfo{"M", "m", "", false},
    PhoneInfo{"N", "n", "", false},   PhoneInfo{"NG", "ŋ", "", false},
    PhoneInfo{"P", "p", "", false},   PhoneInfo{"R", "r", "", false},
    PhoneInfo{"S", "s", "", false},   PhoneInfo{"SH", "ʃ", "", false},
    PhoneInfo{"T", "t", "", false},   PhoneInfo{"TH", "θ", "", false},
    PhoneInfo{"V", "v", "", false},   PhoneInfo{"W", "w", "", false},
    PhoneInfo{"Y", "j", "", false},   PhoneInfo{"Z", "z", "", false},
    PhoneInfo{"ZH", "ʒ", "", false},
};

// Clusters are compared phone by phone, never as concatenated IPA, so that
// T + SH is not mistaken for the single consonant CH.
constexpr std::array<std::string_view, 51> kOnsetClusters{
    "B Y",   "B L",   "B R",   "D Y",   "D R",  "D W",  "F Y",   "F L", "F R", "HH Y",  "K Y",
    "K L",   "K R",   "K W",   "L Y",   "M Y",  "N Y",  "P Y",   "P L", "P R", "S F",   "S Y",
    "S K",   "S K Y", "S K R", "S K W", "S L",  "S M",  "S M Y", "S N", "S P", "S P Y", "S P L",
    "S P R", "S T",   "S T R", "S W",   "T Y",  "T R",  "T W",   "V Y", "V R", "Z Y",   "G Y",
    "G L",   "G R",   "G W",   "SH R",  "TH Y", "TH R", "TH W",
};

struct Phone {
    // Points into the constant phone table, so copies of a Phone stay valid for the life of the
    // program.
    const PhoneInfo* info;
    int stress; // -1 for consonants
};

// Splits a trailing stress digit from the name, then looks the name up. A vowel must carry a digit
// and a consonant must not: "AH0" gives AH with stress 0, while "AH" and "K1" both give none. A
// digit above 2 stays in the name, so "AH3" matches nothing either.
std::optional<Phone> parsePhone(std::string_view token) {
    int stress = -1;
    if (!token.empty() && token.back() >= '0' && token.back() <= '2') {
        stress = token.back() - '0';
        token.remove_suffix(1);
    }
    for (const auto& info : kPhones) {
        if (info.arpa == token && info.vowel == (stress >= 0))
            return Phone{&info, stress};
    }
    return std::nullopt;
}

bool isPermittedOnset(const std::vector<Phone>& phones, std::size_t from, std::size_t to) {
    if (from == to)
        return true;
    // Any single consonant can open a syllable except NG, which stays with the vowel before it.
    if (to - from == 1)
        return phones[from].info->arpa != "NG";
    std::string joined;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from)
            joined += ' ';
        joined += phones[i].info->arpa;
    }
    return std::find(kOnsetClusters.begin(), kOnsetClusters.end(), joined) != kOnsetClusters.end();
}

// Index of the phone before which the stress mark of the vowel at `vowel` goes.
std::size_t markPosition(const std::vector<Phone>& phones, std::size_t vowel,
                         std::optional<std::size_t> previousVowel) {
    // The first vowel's mark goes to the very start of the word, even when its opening cluster is
    // not in the table.
    if (!previousVowel)
        return 0;
    std::size_t start = *previousVowel + 1;
    // Consonants are given up from the left until the rest is a permitted onset, so the first hit
    // is the largest. For K S T R before a stressed vowel, "K S T R" is not listed but "S T R" is,
    // so K stays with the previous syllable.
    while (start < vowel && !isPermittedOnset(phones, start, vowel))
        ++start;
    return start;
}

} // namespace

bool arpabetToIpa(std::string_view text, std::string& ipa, std::string& error) {
    std::vector<Phone> phones;
    while (!text.empty()) {
        auto space = text.find(' ');
        auto token = text.substr(0, space);
        // The end is tested first because npos + 1 wraps to 0, which would bring the whole text
        // back and loop forever.
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        if (token.empty())
            continue;
        auto phone = parsePhone(token);
        if (!phone) {
            error = "unknown phone '" + std::string(token) + "'";
            return false;
        }
        phones.push_back(*phone);
    }

    std::vector<std::string_view> marks(phones.size() + 1);
    std::optional<std::size_t> previousVowel;
    for (std::size_t i = 0; i < phones.size(); ++i) {
        if (phones[i].stress < 0)
            continue;
        if (phones[i].stress > 0)
            marks[markPosition(phones, i, previousVowel)] = phones[i].stress == 1 ? "ˈ" : "ˌ";
        // Unstressed vowels count here too, as each one bounds how far back the next mark may
        // move. Two marks therefore cannot land on the same phone.
        previousVowel = i;
    }

    ipa.clear();
    for (std::size_t i = 0; i < phones.size(); ++i) {
        ipa += marks[i];
        const auto& info = *phones[i].info;
        // Only stress 0 takes the reduced form, so AH0 becomes ə while AH1 and AH2 both keep ʌ.
        bool weak = phones[i].stress == 0 && !info.unstressed.empty();
        ipa += weak ? info.unstressed : info.ipa;
    }
    return true;
}

} // namespace sivra::engine
