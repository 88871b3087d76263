#include "sivra/engine/spelling_variants.h"

#include <algorithm>
#include <array>
#include <utility>

namespace sivra::engine {
namespace {

// Words no pattern reaches.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kWords{{
    {"programme", "program"},  {"grey", "gray"},          {"tyre", "tire"},
    {"cheque", "check"},       {"plough", "plow"},        {"aluminium", "aluminum"},
    {"aeroplane", "airplane"}, {"kerb", "curb"},          {"mould", "mold"},
    {"storey", "story"},       {"draught", "draft"},      {"pyjamas", "pajamas"},
    {"jewellery", "jewelry"},  {"cosy", "cozy"},          {"sceptical", "skeptical"},
    {"manoeuvre", "maneuver"}, {"moustache", "mustache"}, {"ageing", "aging"},
    {"judgement", "judgment"}, {"enrol", "enroll"},       {"fulfil", "fulfill"},
    {"skilful", "skillful"},   {"maths", "math"},         {"mum", "mom"},
}};

bool replaceEnding(std::string& word, std::string_view from, std::string_view to) {
    if (word.size() <= from.size() + 2 || !word.ends_with(from))
        return false;
    word.replace(word.size() - from.size(), from.size(), to);
    return true;
}

void addOnce(std::vector<std::string>& out, std::string word, std::string_view original) {
    if (word != original && std::find(out.begin(), out.end(), word) == out.end())
        out.push_back(std::move(word));
}

bool isVowel(char c) {
    return std::string_view("aeiou").find(c) != std::string_view::npos;
}

// "colour", "neighbourhood", "behaviour": -our- after a consonant (or the
// "i" of "-iour") that follows a vowel; "four", "hour" and "flour" have
// none before it.
std::string withoutBritishOur(std::string word) {
    for (std::size_t at = word.find("our", 2); at != std::string::npos;
         at = word.find("our", at + 1)) {
        const bool afterConsonant = !isVowel(word[at - 1]) || word[at - 1] == 'i';
        const bool vowelBefore = std::any_of(word.begin(), word.begin() + long(at - 1), isVowel);
        if (afterConsonant && vowelBefore)
            word.replace(at, 3, "or");
    }
    return word;
}

} // namespace

std::vector<std::string> americanSpellings(std::string_view word) {
    std::vector<std::string> out;
    for (const auto& [british, american] : kWords)
        if (word == british)
            addOnce(out, std::string(american), word);
    addOnce(out, withoutBritishOur(std::string(word)), word);
    // Endings: the British first, each as its American.
    static constexpr std::pair<std::string_view, std::string_view> kEndings[] = {
        {"isation", "ization"}, {"isations", "izations"}, {"ise", "ize"},     {"ised", "ized"},
        {"ises", "izes"},       {"ising", "izing"},       {"iser", "izer"},   {"isers", "izers"},
        {"yse", "yze"},         {"ysed", "yzed"},         {"ysing", "yzing"}, {"tre", "ter"},
        {"tres", "ters"},       {"bre", "ber"},           {"bres", "bers"},   {"ence", "ense"},
        {"ences", "enses"},     {"ogue", "og"},           {"ogues", "ogs"},   {"lled", "led"},
        {"lling", "ling"},      {"ller", "ler"},          {"llers", "lers"}};
    for (const auto& [british, american] : kEndings) {
        std::string candidate(word);
        if (replaceEnding(candidate, british, american))
            addOnce(out, std::move(candidate), word);
    }
    return out;
}

} // namespace sivra::engine
