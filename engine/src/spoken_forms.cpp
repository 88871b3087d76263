/*
 * Turns written tokens that are not read as spelled, such as numbers, prices, times and acronyms,
 * into the words a reader would say. spokenForm strips the punctuation around a token and offers
 * it to a series of readers; each returns nothing if the token does not have its shape, and the
 * first that accepts it wins. The order of the readers therefore matters, because some shapes
 * overlap. They build on shared helpers that check digits, name whole numbers and split the result
 * into single words. No state is kept between calls.
 */
#include "sivra/engine/spoken_forms.h"

#include "sivra/engine/transcription.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace sivra::engine {
namespace {

using Words = std::vector<SpokenWord>;

constexpr std::array<const char*, 20> kOnes{
    "zero",     "one",     "two",     "three",     "four",     "five",    "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// The first two are blank because belowHundred takes values under 20 from kOnes.
constexpr std::array<const char*, 10> kTens{"",      "",      "twenty",  "thirty", "forty",
                                            "fifty", "sixty", "seventy", "eighty", "ninety"};

// Below a hundred: "forty-two".
std::string belowHundred(unsigned value) {
    if (value < 20)
        return kOnes[value];
    std::string words = kTens[value / 10];
    if (value % 10)
        words += std::string("-") + kOnes[value % 10];
    return words;
}

// Takes values below 1000: 305 gives "three hundred five", without "and", and 300 stops at "three
// hundred". Zero is named only when it is the whole number.
std::string belowThousand(unsigned value) {
    std::string words;
    if (value >= 100) {
        words = std::string(kOnes[value / 100]) + " hundred";
        value %= 100;
        if (value)
            words += ' ';
    }
    if (value || words.empty())
        words += belowHundred(value);
    return words;
}

// Splits at spaces, so a phrase becomes one SpokenWord per word while "forty-two" stays whole. The
// false flag tells them from the single letters that appendLetters adds with true.
void append(Words& words, const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t space = text.find(' ', start);
        if (space == std::string::npos)
            space = text.size();
        if (space > start)
            words.push_back({text.substr(start, space - start), false});
        start = space + 1;
    }
}

void appendLetters(Words& words, std::string_view letters) {
    // Setting bit 0x20 turns an ASCII capital into its small letter: 'G' (0x47) becomes 'g'
    // (0x67).
    for (const char c : letters)
        words.push_back({std::string(1, char(c | 0x20)), true});
}

// Skips whatever is not a digit; phoneNumber relies on this to pass its text with the hyphens
// still in it.
void appendDigits(Words& words, std::string_view digits) {
    for (const char c : digits)
        if (c >= '0' && c <= '9')
            words.push_back({kOnes[c - '0'], false});
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

std::optional<unsigned long long> number(std::string_view digits) {
    unsigned long long value = 0;
    // Twelve digits at most keeps the value below a trillion, the limit of cardinalWords. Leading
    // zeros are accepted and count towards the twelve.
    if (digits.empty() || digits.size() > 12)
        return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// "2,500" and "2500": the digits of a whole number written with or without
// thousands separators (groups of three after the first).
std::optional<std::string> wholeDigits(std::string_view text) {
    if (text.find(',') == std::string_view::npos)
        return allDigits(text) ? std::optional<std::string>(text) : std::nullopt;
    std::string digits;
    std::size_t group = 0;
    bool first = true;
    // Runs one step past the end so that the last group is checked just as if a comma followed it.
    // "2,500" gives "2500"; "25,00" fails on its last group of two, "1234,567" on its first group
    // of four, and ",500" on an empty group.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',') {
            if (group == 0 || group > 3 || (!first && group != 3))
                return std::nullopt;
            first = false;
            group = 0;
            continue;
        }
        if (!isDigit(text[i]))
            return std::nullopt;
        digits += text[i];
        ++group;
    }
    return digits;
}

// A whole number's words; one too long to name (a trillion and more) is
// read digit by digit, as a reader would spell it out.
void appendWhole(Words& words, const std::string& digits) {
    if (const auto value = number(digits))
        append(words, cardinalWords(*value));
    else
        appendDigits(words, digits);
}

// A year as a reader says it: 1984 "nineteen eighty-four", 2005 "two
// thousand five", 2024 "twenty twenty-four", 1900 "nineteen hundred".
std::string yearWords(unsigned year) {
    if (year >= 2000 && year < 2010)
        return cardinalWords(year);
    const unsigned high = year / 100;
    const unsigned low = year % 100;
    if (low == 0)
        return belowHundred(high) + " hundred";
    if (low < 10)
        return belowHundred(high) + " oh " + kOnes[low];
    return belowHundred(high) + ' ' + belowHundred(low);
}

// A number, possibly signed and with decimals: "-3.14", "2,500", "1984".
std::optional<Words> plainNumber(std::string_view text, bool yearsAsYears) {
    Words words;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        append(words, text.front() == '-' ? "minus" : "plus");
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    const auto whole = wholeDigits(text.substr(0, point));
    if (!whole || whole->empty())
        return std::nullopt;
    const auto value = number(*whole);
    // A year is exactly four digits with no sign, comma or decimals. "1984" qualifies; "1,984" is
    // five characters long, and "-1984" has already put "minus" into words, so both are read as
    // quantities.
    const bool looksLikeYear = yearsAsYears && value && point == std::string_view::npos &&
                               whole->size() == 4 && text.size() == 4 && *value >= 1100 &&
                               *value <= 2099 && words.empty();
    if (looksLikeYear)
        append(words, yearWords(unsigned(*value)));
    else
        appendWhole(words, *whole);
    if (point != std::string_view::npos) {
        const std::string_view decimals = text.substr(point + 1);
        if (!allDigits(decimals))
            return std::nullopt;
        append(words, "point");
        // Decimals are read one by one, so "3.14" ends in "one four" and closing zeros are heard.
        appendDigits(words, decimals);
    }
    return words;
}

std::optional<Words> ordinal(std::string_view text) {
    if (text.size() < 3)
        return std::nullopt;
    std::string suffix(text.substr(text.size() - 2));
    // Lets "21ST" pass as "21st".
    for (char& c : suffix)
        c = char(c | 0x20);
    // "21st", and with separators "1,000th".
    const auto digits = wholeDigits(text.substr(0, text.size() - 2));
    const auto value = digits ? number(*digits) : std::nullopt;
    if (!value)
        return std::nullopt;
    const unsigned last = unsigned(*value % 10);
    // 11, 12 and 13 take "th" in spite of their last digit, in higher hundreds too: 112 ends in 2,
    // but 112 % 100 is 12, so "112th" is right and "112nd" is refused.
    const bool teen = *value % 100 >= 11 && *value % 100 <= 13;
    const char* expected = teen        ? "th"
                           : last == 1 ? "st"
                           : last == 2 ? "nd"
                           : last == 3 ? "rd"
                                       : "th";
    if (suffix != expected)
        return std::nullopt;
    Words words;
    append(words, ordinalWords(*value));
    return words;
}

// A sign may take several bytes in UTF-8, so its length comes from the string and is not assumed
// to be one.
struct Currency {
    std::string_view sign;
    const char* one;
    const char* many;
    const char* cent; // the hundredth, or null when decimals are read as such
    const char* cents;
};

constexpr std::array<Currency, 4> kCurrencies{{
    {"$", "dollar", "dollars", "cent", "cents"},
    {"\u20ac", "euro", "euros", "cent", "cents"},
    {"\u00a3", "pound", "pounds", "penny", "pence"},
    {"\u00a5", "yuan", "yuan", nullptr, nullptr},
}};

// Reads an amount with its sign in front. Once a sign matches, the other currencies are not tried,
// and an amount that is no number gives nothing.
std::optional<Words> money(std::string_view text) {
    for (const Currency& currency : kCurrencies) {
        if (!text.starts_with(currency.sign))
            continue;
        const std::string_view amount = text.substr(currency.sign.size());
        const std::size_t point = amount.find('.');
        const auto whole = wholeDigits(amount.substr(0, point));
        if (!whole || whole->empty())
            return std::nullopt;
        // An amount too large to name is read digit by digit, and counted
        // as many.
        const unsigned long long value = number(*whole).value_or(2);
        const std::string_view decimals =
            point == std::string_view::npos ? std::string_view() : amount.substr(point + 1);
        Words words;
        // Two decimals are read as cents: "$3.50" gives "three dollars fifty cents", and "$1.00"
        // just "one dollar". Other lengths, and currencies without a cent, go to the decimal
        // reading below.
        if (currency.cent && decimals.size() == 2 && allDigits(decimals)) {
            appendWhole(words, *whole);
            append(words, value == 1 ? currency.one : currency.many);
            const unsigned cents = unsigned((decimals[0] - '0') * 10 + (decimals[1] - '0'));
            if (cents) {
                append(words, cardinalWords(cents));
                append(words, cents == 1 ? currency.cent : currency.cents);
            }
            return words;
        }
        auto read = plainNumber(amount, false);
        if (!read)
            return std::nullopt;
        words = std::move(*read);
        // With decimals the plural is used even after a one: "$1.5" is "one point five dollars".
        append(words, value == 1 && decimals.empty() ? currency.one : currency.many);
        return words;
    }
    return std::nullopt;
}

// "1e308", "1.5e-10", "6.02E23": the number, then "times ten to the power
// of" and the exponent.
std::optional<Words> scientific(std::string_view text) {
    const std::size_t e = text.find_first_of("eE");
    // Needs something on both sides of the e, which also makes the front() call below valid.
    if (e == std::string_view::npos || e == 0 || e + 1 >= text.size())
        return std::nullopt;
    std::string_view exponent = text.substr(e + 1);
    bool negative = false;
    if (exponent.front() == '-' || exponent.front() == '+') {
        negative = exponent.front() == '-';
        exponent.remove_prefix(1);
    }
    // The limit of twelve matches number(), so the value taken from it below is sure to be there.
    if (!allDigits(exponent) || exponent.size() > 12)
        return std::nullopt;
    auto words = plainNumber(text.substr(0, e), false);
    if (!words)
        return std::nullopt;
    for (const char* word : {"times", "ten", "to", "the", "power", "of"})
        append(*words, word);
    if (negative)
        append(*words, "minus");
    append(*words, cardinalWords(*number(exponent)));
    return words;
}

// "3:30", "3:30pm", "10:05a.m.": the hour, the minutes ("oh five", or
// "o'clock" on the hour), and the letters of am or pm.
std::optional<Words> clockTime(std::string_view text) {
    // One or two digits of hour must stand before the colon, and exactly two of minutes after it;
    // what follows can only be am or pm.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2)
        return std::nullopt;
    const std::string_view hours = text.substr(0, colon);
    if (text.size() < colon + 3)
        return std::nullopt;
    const std::string_view minutes = text.substr(colon + 1, 2);
    std::string rest(text.substr(colon + 3));
    // The full stops in "A.M" already have this bit set, so only the letters change.
    for (char& c : rest)
        c = char(c | 0x20);
    const auto hour = allDigits(hours) ? number(hours) : std::nullopt;
    const auto minute = allDigits(minutes) ? number(minutes) : std::nullopt;
    if (!hour || !minute || *hour > 24 || *minute > 59)
        return std::nullopt;
    // The full stop after "a.m." went with the token's punctuation.
    const char* half = rest == "am" || rest == "a.m"   ? "am"
                       : rest == "pm" || rest == "p.m" ? "pm"
                                                       : nullptr;
    if (!rest.empty() && !half)
        return std::nullopt;
    Words words;
    append(words, cardinalWords(*hour));
    // "3:00" becomes "three o'clock", but "3:00pm" is just the hour and the letters, with nothing
    // for the minutes.
    if (*minute == 0 && !half)
        append(words, "o'clock");
    else if (*minute > 0 && *minute < 10)
        append(words, std::string("oh ") + kOnes[*minute]);
    else if (*minute > 0)
        append(words, cardinalWords(*minute));
    if (half)
        appendLetters(words, half);
    return words;
}

// "555-0123", "010-8888-6666": digit groups joined by hyphens, with seven
// digits or more in all, read digit by digit.
std::optional<Words> phoneNumber(std::string_view text) {
    std::size_t digits = 0;
    std::size_t groups = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (text[i] == '-' && i > 0 && i + 1 < text.size() && text[i + 1] != '-')
            ++groups;
        else
            return std::nullopt;
    }
    if (groups < 2 || digits < 7)
        return std::nullopt;
    Words words;
    appendDigits(words, text);
    return words;
}

// "1990-2000", "3–5": two numbers read with "to" between.
std::optional<Words> range(std::string_view text) {
    // The search starts at the second character, so a leading minus is not taken for the dash.
    std::size_t dash = text.find('-', 1);
    std::size_t width = 1;
    if (dash == std::string_view::npos) {
        dash = text.find("\u2013", 1); // en dash
        // The en dash takes three bytes in UTF-8, all of which must be skipped to reach the second
        // number.
        width = 3;
    }
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::string_view from = text.substr(0, dash);
    const std::string_view to = text.substr(dash + width);
    // A range rises, and its end has no leading zero ("555-0123" is a
    // phone number).
    if (!allDigits(from) || !allDigits(to) || from.size() > 4 || to.size() > 4 || to[0] == '0' ||
        number(to).value_or(0) <= number(from).value_or(0))
        return std::nullopt;
    // Each end is judged as a year by itself: "1990-2000" gives "nineteen ninety to two thousand",
    // while "3-5" stays "three to five".
    auto first = plainNumber(from, true);
    auto second = plainNumber(to, true);
    if (!first || !second)
        return std::nullopt;
    append(*first, "to");
    first->insert(first->end(), second->begin(), second->end());
    return first;
}

// "1/2" one half, "3/4" three quarters, "2/3" two thirds.
std::optional<Words> fraction(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view top = text.substr(0, slash);
    const std::string_view bottom = text.substr(slash + 1);
    if (!allDigits(top) || !allDigits(bottom) || top.size() > 2 || bottom.size() > 2)
        return std::nullopt;
    // Two digits at most: no overflow, no failure.
    const unsigned numerator = unsigned(number(top).value_or(0));
    const unsigned denominator = unsigned(number(bottom).value_or(0));
    // A denominator of 0 or 1 has no spoken name as a part, and a numerator of 0 is not read this
    // way.
    if (denominator < 2 || numerator == 0)
        return std::nullopt;
    Words words;
    append(words, cardinalWords(numerator));
    std::string name = denominator == 2   ? "half"
                       : denominator == 4 ? "quarter"
                                          : ordinalWords(denominator);
    if (numerator > 1)
        name = name == "half" ? "halves" : name + 's';
    append(words, name);
    return words;
}

// All capitals, two letters or more, perhaps with a hyphen and a number:
// "GPU", "UTF-16", "MP3". Only for acronyms the lexicon lacks.
std::optional<Words> acronym(std::string_view text) {
    std::size_t letters = 0;
    while (letters < text.size() && text[letters] >= 'A' && text[letters] <= 'Z')
        ++letters;
    if (letters < 2)
        return std::nullopt;
    // What follows the capitals may be a number, with or without one hyphen: "UTF-16" leaves "16"
    // and "MP3" leaves "3". Anything else, such as a small letter, rules the acronym out.
    std::string_view rest = text.substr(letters);
    if (!rest.empty() && rest.front() == '-')
        rest.remove_prefix(1);
    if (!rest.empty() && !allDigits(rest))
        return std::nullopt;
    // The lexicon is asked only about bare capitals; with a number behind them the letters are
    // spelled out in any case.
    if (rest.empty() && lookupLexicon(text))
        return std::nullopt; // NASA, FBI: the lexicon's own reading
    Words words;
    appendLetters(words, text.substr(0, letters));
    if (!rest.empty()) {
        auto read = plainNumber(rest, false);
        if (!read)
            return std::nullopt;
        words.insert(words.end(), read->begin(), read->end());
    }
    return words;
}

// The result is a view into raw. A leading full stop or sign and a closing % are kept, because
// they change how the token is read.
std::string_view trimPunctuation(std::string_view raw) {
    constexpr std::string_view kLeading = "([{\"'";
    constexpr std::string_view kTrailing = ")]}\"',.;:!?";
    while (!raw.empty() && kLeading.find(raw.front()) != std::string_view::npos)
        raw.remove_prefix(1);
    while (!raw.empty() && kTrailing.find(raw.back()) != std::string_view::npos)
        raw.remove_suffix(1);
    return raw;
}

bool hasDigit(std::string_view text) {
    for (const char c : text)
        if (isDigit(c))
            return true;
    return false;
}

} // namespace

// Names the value scale by scale from billions down: 1,200,045 gives "one million", then "two
// hundred thousand", then "forty-five". The value must be below a trillion, since belowThousand
// can name no more than 999 billions.
std::string cardinalWords(unsigned long long value) {
    constexpr std::array<std::pair<unsigned long long, const char*>, 3> kScales{
        {{1000000000ULL, "billion"}, {1000000ULL, "million"}, {1000ULL, "thousand"}}};
    if (value == 0)
        return "zero";
    std::string words;
    for (const auto& [scale, name] : kScales) {
        if (value >= scale) {
            words += belowThousand(unsigned(value / scale)) + ' ' + name;
            value %= scale;
            // The space is added only if something follows, so 2,000,000 ends cleanly after
            // "million".
            if (value)
                words += ' ';
        }
    }
    if (value)
        words += belowThousand(unsigned(value));
    return words;
}

// Only the last word changes: "twenty-one" becomes "twenty-first", "twenty" becomes "twentieth"
// and "one hundred" becomes "one hundredth".
std::string ordinalWords(unsigned long long value) {
    std::string words = cardinalWords(value);
    // With no space or hyphen find_last_of returns npos, and adding 1 wraps it to 0, so the whole
    // string is the last word.
    const std::size_t start = words.find_last_of(" -") + 1;
    const std::string last = words.substr(start);
    struct Irregular {
        const char* cardinal;
        const char* ordinal;
    };
    constexpr Irregular kIrregular[] = {
        {"one", "first"},    {"two", "second"}, {"three", "third"},   {"five", "fifth"},
        {"eight", "eighth"}, {"nine", "ninth"}, {"twelve", "twelfth"}};
    for (const Irregular& irregular : kIrregular)
        if (last == irregular.cardinal)
            return words.substr(0, start) + irregular.ordinal;
    if (last.back() == 'y')
        return words.substr(0, words.size() - 1) + "ieth";
    return words + "th";
}

// Returns nothing for a token that no reader takes, such as an ordinary word.
std::optional<std::vector<SpokenWord>> spokenForm(std::string_view raw) {
    const std::string_view text = trimPunctuation(raw);
    if (text.empty())
        return std::nullopt;
    // The other readers all need a digit, so a token without one can only be an acronym.
    if (!hasDigit(text))
        return acronym(text);
    // A percentage is always a quantity, so "1984%" is not read as a year, and no other reader is
    // tried if the number fails.
    if (text.back() == '%') {
        auto words = plainNumber(text.substr(0, text.size() - 1), false);
        if (words)
            append(*words, "percent");
        return words;
    }
    for (auto read :
         {money, clockTime, ordinal, scientific, fraction, range, phoneNumber, acronym}) {
        if (auto words = read(text))
            return words;
    }
    // Plain numbers come last, and here four digits may be a year.
    return plainNumber(text, true);
}

} // namespace sivra::engine
