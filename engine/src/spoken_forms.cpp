#include "sivra/engine/spoken_forms.h"

#include "ascii_text.h"

#include "sivra/engine/transcription.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace sivra::engine {
namespace {

using ascii::allDigits;
using ascii::isCapital;
using ascii::isDigit;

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

// A number word made plural, as a decade is said: "sixty" sixties,
// "hundred" hundreds.
std::string pluralNumberWord(std::string words) {
    if (words.ends_with('y'))
        return words.substr(0, words.size() - 1) + "ies";
    if (words.ends_with("six"))
        return words + "es";
    return words + 's';
}

// "1960s" nineteen sixties, "1700s" seventeen hundreds, "2000s" two
// thousands, "'80s" and "80s" eighties.
std::optional<Words> decade(std::string_view text) {
    bool clipped = false;
    for (std::string_view mark : {"'", "\u2019", "\u2018"})
        if (text.starts_with(mark)) {
            text.remove_prefix(mark.size());
            clipped = true;
            break;
        }
    if (text.ends_with("'s"))
        text.remove_suffix(2);
    else if (text.ends_with("\u2019s"))
        text.remove_suffix(4);
    else if (text.ends_with('s'))
        text.remove_suffix(1);
    else
        return std::nullopt;
    if ((text.size() != 2 && (clipped || text.size() != 4)) || !allDigits(text) ||
        text.back() != '0')
        return std::nullopt;
    const unsigned value = unsigned(*number(text));
    Words words;
    if (text.size() == 2) {
        if (value == 0)
            return std::nullopt;
        words.push_back({pluralNumberWord(belowHundred(value)), false});
        return words;
    }
    if (value < 1000)
        return std::nullopt;
    append(words, value % 1000 == 0 ? cardinalWords(value) : yearWords(value));
    words.back().text = pluralNumberWord(words.back().text);
    return words;
}

// A number's digits at the start of a token: sign, whole part with or
// without separators, decimals. The length of what was read.
std::size_t numberPrefix(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const std::size_t digitsFrom = i;
    while (i < text.size() && (isDigit(text[i]) || (text[i] == ',' && i + 1 < text.size() &&
                                                    isDigit(text[i + 1]) && i > digitsFrom)))
        ++i;
    if (i == digitsFrom)
        return 0;
    if (i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1])) {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    return i;
}

struct Unit {
    std::string_view symbol;
    const char* one;
    const char* many;
    bool spaced; // also read as a word of its own after a number ("5 kWh")
};

// Units a reader names. Single letters only glued to their number: "5 m"
// may be a list's fifth item, "5m" is five metres.
constexpr Unit kUnits[] = {
    {"kg", "kilogram", "kilograms", true},
    {"g", "gram", "grams", false},
    {"mg", "milligram", "milligrams", true},
    {"t", "ton", "tons", false},
    {"lb", "pound", "pounds", true},
    {"lbs", "pounds", "pounds", true},
    {"oz", "ounce", "ounces", true},
    {"km", "kilometer", "kilometers", true},
    {"m", "meter", "meters", false},
    {"cm", "centimeter", "centimeters", true},
    {"mm", "millimeter", "millimeters", true},
    {"mi", "mile", "miles", false},
    {"ft", "foot", "feet", true},
    {"ml", "milliliter", "milliliters", true},
    {"mL", "milliliter", "milliliters", true},
    {"l", "liter", "liters", false},
    {"L", "liter", "liters", false},
    {"km/h", "kilometer per hour", "kilometers per hour", true},
    {"kph", "kilometer per hour", "kilometers per hour", true},
    {"mph", "mile per hour", "miles per hour", true},
    {"m/s", "meter per second", "meters per second", true},
    {"Hz", "hertz", "hertz", true},
    {"kHz", "kilohertz", "kilohertz", true},
    {"MHz", "megahertz", "megahertz", true},
    {"GHz", "gigahertz", "gigahertz", true},
    {"KB", "kilobyte", "kilobytes", true},
    {"kB", "kilobyte", "kilobytes", true},
    {"MB", "megabyte", "megabytes", true},
    {"GB", "gigabyte", "gigabytes", true},
    {"TB", "terabyte", "terabytes", true},
    {"Mb", "megabit", "megabits", false},
    {"Gb", "gigabit", "gigabits", false},
    {"Mbps", "megabit per second", "megabits per second", true},
    {"Gbps", "gigabit per second", "gigabits per second", true},
    {"W", "watt", "watts", false},
    {"kW", "kilowatt", "kilowatts", true},
    {"kWh", "kilowatt hour", "kilowatt hours", true},
    {"V", "volt", "volts", false},
    {"mAh", "milliamp hour", "milliamp hours", true},
    {"ms", "millisecond", "milliseconds", true},
    {"sec", "second", "seconds", false},
    {"min", "minute", "minutes", false},
    {"hr", "hour", "hours", false},
    {"hrs", "hours", "hours", false},
    {"\u00b0C", "degree Celsius", "degrees Celsius", true},
    {"\u00b0F", "degree Fahrenheit", "degrees Fahrenheit", true},
    {"\u2103", "degree Celsius", "degrees Celsius", true},
    {"\u2109", "degree Fahrenheit", "degrees Fahrenheit", true},
    {"\u00b0", "degree", "degrees", true},
};

const Unit* findUnit(std::string_view symbol) {
    for (const Unit& unit : kUnits)
        if (unit.symbol == symbol)
            return &unit;
    return nullptr;
}

// Whether a number read as `digits` is exactly one: "1 kilogram", but
// "1.5 kilograms" and "0 kilograms".
bool isExactlyOne(std::string_view digits) {
    return digits == "1" || digits == "+1" || digits == "-1";
}

// "10kg", "2.4GHz", "15°C", "-5°C", "100km/h".
std::optional<Words> measure(std::string_view text) {
    const std::size_t length = numberPrefix(text);
    if (length == 0 || length == text.size())
        return std::nullopt;
    const Unit* unit = findUnit(text.substr(length));
    if (!unit)
        return std::nullopt;
    auto words = plainNumber(text.substr(0, length), false);
    if (!words)
        return std::nullopt;
    append(*words, isExactlyOne(text.substr(0, length)) ? unit->one : unit->many);
    return words;
}

// Scale letters after an amount: "$3.2B", "€5m", "$80K", "£2bn".
const char* scaleWord(std::string_view suffix) {
    struct Scale {
        std::string_view letters;
        const char* word;
    };
    constexpr Scale kScales[] = {{"K", "thousand"}, {"k", "thousand"}, {"M", "million"},
                                 {"m", "million"},  {"mn", "million"}, {"MM", "million"},
                                 {"B", "billion"},  {"b", "billion"},  {"bn", "billion"},
                                 {"BN", "billion"}, {"T", "trillion"}, {"tn", "trillion"}};
    for (const Scale& scale : kScales)
        if (scale.letters == suffix)
            return scale.word;
    return nullptr;
}

// "¼" a quarter, "2½" two and a half, "3¾" three and three quarters.
std::optional<Words> vulgarFraction(std::string_view text) {
    struct Glyph {
        std::string_view glyph;
        const char* alone;
        const char* after; // after a whole number: "two and a half"
    };
    constexpr Glyph kGlyphs[] = {{"\u00bd", "a half", "a half"},
                                 {"\u00bc", "a quarter", "a quarter"},
                                 {"\u00be", "three quarters", "three quarters"},
                                 {"\u2153", "a third", "a third"},
                                 {"\u2154", "two thirds", "two thirds"},
                                 {"\u2155", "a fifth", "a fifth"},
                                 {"\u2156", "two fifths", "two fifths"},
                                 {"\u2157", "three fifths", "three fifths"},
                                 {"\u2158", "four fifths", "four fifths"},
                                 {"\u2159", "a sixth", "a sixth"},
                                 {"\u215a", "five sixths", "five sixths"},
                                 {"\u215b", "an eighth", "an eighth"},
                                 {"\u215c", "three eighths", "three eighths"},
                                 {"\u215d", "five eighths", "five eighths"},
                                 {"\u215e", "seven eighths", "seven eighths"}};
    for (const Glyph& glyph : kGlyphs) {
        if (!text.ends_with(glyph.glyph))
            continue;
        const std::string_view whole = text.substr(0, text.size() - glyph.glyph.size());
        Words words;
        if (whole.empty()) {
            append(words, glyph.alone);
            return words;
        }
        const auto digits = wholeDigits(whole);
        if (!digits)
            return std::nullopt;
        appendWhole(words, *digits);
        append(words, std::string("and ") + glyph.after);
        return words;
    }
    return std::nullopt;
}

// "6pm", "8.15am", "3PM", "5a.m", "11:05pm": an hour of the clock glued to
// its half of the day.
std::optional<Words> meridiemTime(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = char(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
    std::string_view rest = lower;
    const char* half = nullptr;
    for (auto [form, name] : {std::pair{"a.m", "am"}, std::pair{"p.m", "pm"}, std::pair{"am", "am"},
                              std::pair{"pm", "pm"}})
        if (rest.ends_with(form)) {
            half = name;
            rest.remove_suffix(std::string_view(form).size());
            break;
        }
    if (!half || rest.empty())
        return std::nullopt;
    const std::size_t mark = rest.find_first_of(".:");
    const std::string_view hours = rest.substr(0, mark);
    const std::string_view minutes =
        mark == std::string_view::npos ? std::string_view() : rest.substr(mark + 1);
    if (!allDigits(hours) || hours.size() > 2 ||
        (mark != std::string_view::npos && (minutes.size() != 2 || !allDigits(minutes))))
        return std::nullopt;
    const unsigned hour = unsigned(*number(hours));
    const unsigned minute = minutes.empty() ? 0 : unsigned(*number(minutes));
    if (hour == 0 || hour > 12 || minute > 59)
        return std::nullopt;
    Words words;
    append(words, cardinalWords(hour));
    if (minute > 0 && minute < 10)
        append(words, std::string("oh ") + kOnes[minute]);
    else if (minute > 0)
        append(words, cardinalWords(minute));
    appendLetters(words, half);
    return words;
}

// A flight: two letters (or a letter and a digit), three or four digits,
// said one by one ("MU583", "U2 801" is two tokens).
std::optional<Words> flightCode(std::string_view text);

// Capitals and numbers in turn, as model names and standards are written:
// "H1N1", "4K", "5G", "HTML5", "MP4", "3D", "USB-C". Letters are named,
// numbers read whole.
std::optional<Words> flightCode(std::string_view text) {
    if ((text.size() != 5 && text.size() != 6) || !isCapital(text[0]) ||
        !(isCapital(text[1]) || isDigit(text[1])) || !allDigits(text.substr(2)))
        return std::nullopt;
    Words words;
    appendLetters(words, text.substr(0, isCapital(text[1]) ? 2 : 1));
    appendDigits(words, text.substr(isCapital(text[1]) ? 2 : 1));
    return words;
}

std::optional<Words> lettersAndNumbers(std::string_view text) {
    Words words;
    bool sawLetter = false;
    bool sawDigit = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '-' && i > 0 && i + 1 < text.size()) {
            ++i;
            continue;
        }
        std::size_t j = i;
        if (isCapital(text[i])) {
            while (j < text.size() && isCapital(text[j]))
                ++j;
            appendLetters(words, text.substr(i, j - i));
            sawLetter = true;
        } else if (isDigit(text[i])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            if (j - i > 4)
                return std::nullopt;
            appendWhole(words, std::string(text.substr(i, j - i)));
            sawDigit = true;
        } else {
            return std::nullopt;
        }
        i = j;
    }
    if (!sawLetter || (!sawDigit && text.find('-') == std::string_view::npos))
        return std::nullopt;
    return words;
}

// Names spelled in part as letters: "iOS" I O S, "macOS" mac O S.
std::optional<Words> brandSpelling(std::string_view text) {
    struct Brand {
        std::string_view written;
        std::string_view word;    // said as a word first, or empty
        std::string_view letters; // then spelled
    };
    constexpr Brand kBrands[] = {{"iOS", "", "IOS"},        {"macOS", "mac", "OS"},
                                 {"iPadOS", "I pad", "OS"}, {"watchOS", "watch", "OS"},
                                 {"tvOS", "", "TVOS"},      {"visionOS", "vision", "OS"},
                                 {"eSIM", "", "E"},         {"iOS's", "", "IOS"}};
    for (const Brand& brand : kBrands) {
        if (text != brand.written)
            continue;
        Words words;
        for (std::size_t start = 0; start < brand.word.size();) {
            std::size_t space = brand.word.find(' ', start);
            if (space == std::string_view::npos)
                space = brand.word.size();
            const std::string_view part = brand.word.substr(start, space - start);
            if (part.size() == 1 && part[0] >= 'A' && part[0] <= 'Z')
                appendLetters(words, part);
            else
                words.push_back({std::string(part), false});
            start = space + 1;
        }
        appendLetters(words, brand.letters);
        if (text == "eSIM")
            words.push_back({"sim", false});
        return words;
    }
    return std::nullopt;
}

// Symbols a reader names: "&" and, "#2" number two, "21+" twenty-one plus,
// "C#" C sharp, "~3" about three, "=" equals.
std::optional<Words> symbol(std::string_view text) {
    struct Named {
        std::string_view sign;
        const char* words;
    };
    constexpr Named kAlone[] = {{"&", "and"},
                                {"+", "plus"},
                                {"=", "equals"},
                                {"~", "about"},
                                {"%", "percent"},
                                {"@", "at"},
                                {"\u00d7", "times"},
                                {"\u00f7", "divided by"},
                                {"\u00b1", "plus or minus"},
                                {"\u2248", "about"},
                                {"<", "less than"},
                                {">", "more than"},
                                {"\u00b0", "degrees"},
                                {"#", "number"},
                                {"C++", "C plus plus"}};
    for (const Named& named : kAlone)
        if (text == named.sign) {
            Words words;
            if (text == "C++") {
                appendLetters(words, "c");
                append(words, "plus plus");
            } else {
                append(words, named.words);
            }
            return words;
        }
    // A note or a language: "C#", "F#".
    if (text.size() == 2 && text[1] == '#' && text[0] >= 'A' && text[0] <= 'G') {
        Words words;
        appendLetters(words, text.substr(0, 1));
        append(words, "sharp");
        return words;
    }
    auto after = [&](std::string_view lead, const char* said) -> std::optional<Words> {
        if (!text.starts_with(lead) || text.size() == lead.size())
            return std::nullopt;
        auto rest = plainNumber(text.substr(lead.size()), false);
        if (!rest)
            return std::nullopt;
        Words words;
        append(words, said);
        words.insert(words.end(), rest->begin(), rest->end());
        return words;
    };
    if (auto words = after("#", "number"))
        return words;
    if (auto words = after("~", "about"))
        return words;
    if (auto words = after("\u2248", "about"))
        return words;
    if (text.size() > 1 && text.back() == '+') {
        auto words = plainNumber(text.substr(0, text.size() - 1), false);
        if (words)
            append(*words, "plus");
        return words;
    }
    return std::nullopt;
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

std::optional<Words> money(std::string_view text) {
    for (const Currency& currency : kCurrencies) {
        if (!text.starts_with(currency.sign))
            continue;
        std::string_view amount = text.substr(currency.sign.size());
        const std::size_t digits = numberPrefix(amount);
        if (digits > 0 && digits < amount.size()) {
            const char* scale = scaleWord(amount.substr(digits));
            auto read = scale ? plainNumber(amount.substr(0, digits), false) : std::nullopt;
            if (!read)
                return std::nullopt;
            append(*read, scale);
            append(*read, currency.many);
            return read;
        }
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

} // namespace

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

namespace {

bool hasDigit(std::string_view text) {
    for (const char c : text)
        if (isDigit(c))
            return true;
    return false;
}

} // namespace

std::optional<std::vector<SpokenWord>> numberWords(std::string_view text, bool yearsAsYears) {
    return plainNumber(text, yearsAsYears);
}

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

std::optional<std::vector<SpokenWord>> spokenForm(std::string_view raw) {
    const std::string_view text = trimPunctuation(raw);
    if (text.empty())
        return std::nullopt;
    if (auto words = symbol(text))
        return words;
    if (auto words = vulgarFraction(text))
        return words;
    if (!hasDigit(text)) {
        if (auto words = brandSpelling(text))
            return words;
        if (auto words = lettersAndNumbers(text))
            return words;
        return acronym(text);
    }
    if (text.back() == '%') {
        auto words = plainNumber(text.substr(0, text.size() - 1), false);
        if (words)
            append(*words, "percent");
        return words;
    }
    for (auto read : {money, meridiemTime, clockTime, ordinal, decade, measure, scientific,
                      fraction, range, phoneNumber, flightCode, acronym, lettersAndNumbers}) {
        if (auto words = read(text))
            return words;
    }
    return plainNumber(text, true);
}

} // namespace sivra::engine
