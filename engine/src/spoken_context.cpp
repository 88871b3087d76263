#include "sivra/engine/spoken_context.h"

#include "ascii_text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace sivra::engine {
namespace {

using Words = std::vector<SpokenWord>;
using Window = std::span<const std::string_view>;
using ascii::allDigits;
using ascii::isCapital;
using ascii::isDigit;
using ascii::isLower;
using ascii::lower;

std::optional<unsigned> smallNumber(std::string_view digits) {
    unsigned value = 0;
    if (!allDigits(digits) || digits.size() > 6)
        return std::nullopt;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

void append(Words& words, std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t space = text.find(' ', start);
        if (space == std::string_view::npos)
            space = text.size();
        if (space > start)
            words.push_back({std::string(text.substr(start, space - start)), false});
        start = space + 1;
    }
}

void appendLetters(Words& words, std::string_view letters) {
    for (const char c : letters)
        words.push_back({std::string(1, char(c | 0x20)), true});
}

constexpr std::array<const char*, 10> kDigitNames{"zero", "one", "two",   "three", "four",
                                                  "five", "six", "seven", "eight", "nine"};

void appendDigits(Words& words, std::string_view digits) {
    for (const char c : digits)
        if (isDigit(c))
            words.push_back({kDigitNames[c - '0'], false});
}

bool holds(std::span<const std::string_view> list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// A neighbour as a word: its punctuation trimmed, lower-cased.
struct Neighbour {
    std::string_view bare; // as written, without punctuation
    std::string word;      // lower-cased
    bool capitalised = false;
    bool present = false;
};

Neighbour neighbourAt(Window window, std::size_t index) {
    Neighbour n;
    if (index >= window.size())
        return n;
    n.bare = trimPunctuation(window[index]);
    n.word = lower(n.bare);
    n.capitalised = !n.bare.empty() && isCapital(n.bare[0]);
    n.present = !n.bare.empty();
    return n;
}

// Whether a clause ends between window[index] and the piece after it.
bool endsClause(std::string_view piece) {
    return !piece.empty() &&
           std::string_view(".,;:!?").find(piece.back()) != std::string_view::npos;
}

Neighbour before(Window window, std::size_t at, std::size_t distance = 1) {
    if (at < distance)
        return {};
    for (std::size_t k = at - distance; k < at; ++k)
        if (endsClause(window[k]) && trimPunctuation(window[k]).find('.') == std::string_view::npos)
            return {};
    return neighbourAt(window, at - distance);
}

Neighbour after(Window window, std::size_t at) {
    if (at + 1 >= window.size() || endsClause(window[at]))
        return {};
    return neighbourAt(window, at + 1);
}

bool isNumber(std::string_view bare) {
    return !bare.empty() && isDigit(bare.back()) &&
           std::all_of(bare.begin(), bare.end(),
                       [](char c) { return isDigit(c) || c == ',' || c == '.'; });
}

// ---------------------------------------------------------------------------
// Abbreviations

struct Abbreviation {
    std::string_view written; // lower-case, with its full stop
    const char* said;
    // Names and titles are written with their capital; "sun." and "sat."
    // in lower case are words ending a sentence.
    bool capitalised;
};

// Read the same wherever they stand.
constexpr Abbreviation kAbbreviations[] = {
    {"approx.", "approximately", false},
    {"ave.", "avenue", true},
    {"blvd.", "boulevard", true},
    {"capt.", "captain", true},
    {"col.", "colonel", true},
    {"dept.", "department", true},
    {"est.", "established", false},
    {"fig.", "figure", false},
    {"gen.", "general", true},
    {"gov.", "governor", true},
    {"inc.", "incorporated", true},
    {"ln.", "lane", true},
    {"lt.", "lieutenant", true},
    {"mt.", "mount", true},
    {"prof.", "professor", true},
    {"rd.", "road", true},
    {"sgt.", "sergeant", true},
    {"hwy.", "highway", true},
    {"jan.", "january", true},
    {"feb.", "february", true},
    {"apr.", "april", true},
    {"aug.", "august", true},
    {"sep.", "september", true},
    {"sept.", "september", true},
    {"oct.", "october", true},
    {"nov.", "november", true},
    {"dec.", "december", true},
    {"mon.", "monday", true},
    {"tue.", "tuesday", true},
    {"tues.", "tuesday", true},
    {"wed.", "wednesday", true},
    {"thu.", "thursday", true},
    {"thurs.", "thursday", true},
    {"fri.", "friday", true},
    {"sat.", "saturday", true},
    {"sun.", "sunday", true},
    {"yr.", "year", false},
    {"yrs.", "years", false},
    {"wk.", "week", false},
};

std::optional<Words> abbreviation(Window window, std::size_t at) {
    const std::string_view raw = window[at];
    // The piece with its own full stop: "Dr." and "St." end in one, which
    // trimPunctuation would take for the sentence's.
    std::string_view written = raw;
    while (!written.empty() &&
           std::string_view("([{\"'").find(written.front()) != std::string_view::npos)
        written.remove_prefix(1);
    while (!written.empty() &&
           std::string_view(")]}\"',;:!?").find(written.back()) != std::string_view::npos)
        written.remove_suffix(1);
    if (written.empty() || written.size() > 7)
        return std::nullopt;
    const std::string key = lower(written);
    const Neighbour next = neighbourAt(window, at + 1);
    const Neighbour previous = before(window, at);
    Words words;
    // A title before a name ("Dr. Lee", "St. Paul"), a street after one
    // ("Elm Dr.", "Main St."). With a name on both sides the title is the
    // likelier: "Ask Dr. Chen".
    const bool titleForm = isCapital(written[0]);
    if (titleForm && (key == "dr." || key == "dr" || key == "st." || key == "st")) {
        const bool doctor = key[0] == 'd';
        const bool nameBefore =
            previous.present && (previous.capitalised || isDigit(previous.bare.back()));
        if (next.present && next.capitalised)
            append(words, doctor ? "doctor" : "saint");
        else if (nameBefore || key.ends_with('.'))
            append(words, doctor ? "drive" : "street");
        else
            return std::nullopt;
        return words;
    }
    if (key == "no." && next.present && isDigit(next.bare[0])) {
        append(words, "number");
        return words;
    }
    if (key == "ft." || key == "ft") {
        const Neighbour previousWord = before(window, at);
        if (previousWord.present && isNumber(previousWord.bare))
            append(words, "feet");
        else if (titleForm && next.capitalised)
            append(words, "fort");
        else
            return std::nullopt;
        return words;
    }
    for (const Abbreviation& a : kAbbreviations)
        if (a.written == key && (titleForm || !a.capitalised)) {
            append(words, a.said);
            return words;
        }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Roman numerals

std::optional<unsigned> romanValue(std::string_view text) {
    auto digit = [](char c) -> unsigned {
        switch (c) {
        case 'I':
            return 1;
        case 'V':
            return 5;
        case 'X':
            return 10;
        case 'L':
            return 50;
        case 'C':
            return 100;
        case 'D':
            return 500;
        case 'M':
            return 1000;
        default:
            return 0;
        }
    };
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    unsigned total = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned here = digit(text[i]);
        if (here == 0)
            return std::nullopt;
        const unsigned next = i + 1 < text.size() ? digit(text[i + 1]) : 0;
        total = here < next ? total - here : total + here;
    }
    // Only the canonical spelling: "IIII" and "VX" are no numerals.
    static constexpr std::pair<unsigned, std::string_view> kParts[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string canonical;
    unsigned rest = total;
    for (const auto& [value, letters] : kParts)
        while (rest >= value) {
            canonical += letters;
            rest -= value;
        }
    if (canonical != text || total == 0 || total > 3999)
        return std::nullopt;
    return total;
}

// Words after which a numeral is a number: "Part III", "World War II".
constexpr std::string_view kNumberedThings[] = {
    "act",      "appendix", "article", "book",    "bowl",   "category", "chapter", "class",
    "episode",  "grade",    "league",  "level",   "mark",   "mk",       "part",    "phase",
    "schedule", "season",   "section", "series",  "stage",  "tier",     "title",   "type",
    "vol.",     "volume",   "war",     "vatican", "apollo", "rocky",    "fantasy", "wrestlemania"};

// Names that reigning monarchs and popes take: "Louis XIV", "Elizabeth I".
constexpr std::string_view kRegnalNames[] = {
    "alexander", "alfonso",   "anne",        "benedict", "boleslaw", "catherine", "charles",
    "christian", "clement",   "constantine", "david",    "edward",   "elizabeth", "ferdinand",
    "francis",   "frederick", "george",      "gregory",  "gustav",   "haakon",    "henry",
    "innocent",  "ivan",      "james",       "john",     "juan",     "leo",       "louis",
    "ludwig",    "mary",      "napoleon",    "nicholas", "olaf",     "otto",      "paul",
    "peter",     "philip",    "pius",        "ramesses", "richard",  "stephen",   "urban",
    "victor",    "wilhelm",   "william",     "felipe",   "carlos",   "friedrich", "rama"};

std::optional<Words> romanNumeral(Window window, std::size_t at) {
    const std::string_view bare = trimPunctuation(window[at]);
    const auto value = romanValue(bare);
    const Neighbour previous = before(window, at);
    if (!value || !previous.present)
        return std::nullopt;
    Words words;
    if (holds(kNumberedThings, previous.word)) {
        append(words, cardinalWords(*value));
        return words;
    }
    const bool onlyLowLetters = bare.find_first_not_of("IVX") == std::string_view::npos;
    const bool name = previous.capitalised && previous.bare.size() > 1 &&
                      std::all_of(previous.bare.begin() + 1, previous.bare.end(), isLower);
    if (holds(kRegnalNames, previous.word) || (name && onlyLowLetters && bare.size() >= 2)) {
        append(words, "the");
        append(words, ordinalWords(*value));
        return words;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Numbers that their neighbours make codes, dates, versions, measures

// After these a number is read digit by digit: "call 999", "flight 801",
// "room 1204", "Boeing 737".
constexpr std::string_view kCodeWords[] = {
    "call",     "called",    "calling",   "dial",    "dialed",   "dialing", "dialled",
    "dialling", "ring",      "text",      "phone",   "flight",   "room",    "rm",
    "boeing",   "airbus",    "extension", "ext",     "ext.",     "pin",     "code",
    "suite",    "apartment", "apt.",      "hotline", "helpline", "number",  "no."};

// Numbers dialled in an emergency: read digit by digit wherever they stand,
// unless they count something ("911 people").
constexpr std::string_view kEmergencyNumbers[] = {"911", "999", "112", "110", "119", "120", "122"};

// Words after which an emergency number is the number dialled ("call 999
// now", "the 911 operator"), not a count ("120 people").
bool dialledBefore(const Neighbour& next) {
    constexpr std::string_view kAfterDialling[] = {
        "and", "at",   "call",     "calls", "dispatcher",  "emergency", "first",
        "for", "from", "hotline",  "if",    "immediately", "in",        "line",
        "now", "on",   "operator", "or",    "right",       "services",  "straight",
        "to",  "when", "number",   "call."};
    return !next.present || holds(kAfterDialling, next.word);
}

std::optional<Words> code(Window window, std::size_t at, std::string_view bare) {
    const std::string_view raw = trimPunctuation(window[at]);
    // An area code in brackets: "(415) 555-0199".
    if (window[at].starts_with('(') && window[at].find(')') != std::string_view::npos &&
        allDigits(raw) && raw.size() == 3) {
        Words words;
        appendDigits(words, raw);
        return words;
    }
    if (!allDigits(bare) || bare.size() < 2 || bare.size() > 6)
        return std::nullopt;
    const Neighbour previous = before(window, at);
    const Neighbour next = after(window, at);
    const bool afterCodeWord = previous.present && holds(kCodeWords, previous.word);
    const bool emergency = holds(kEmergencyNumbers, bare) && dialledBefore(next);
    if (!afterCodeWord && !emergency)
        return std::nullopt;
    // "room 12" and "number 5" are said as numbers; codes have three digits
    // or more.
    if (afterCodeWord && bare.size() < 3)
        return std::nullopt;
    Words words;
    appendDigits(words, bare);
    return words;
}

constexpr std::array<const char*, 12> kMonths{"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};

void appendYear(Words& words, std::string_view digits) {
    if (auto year = numberWords(digits, true))
        words.insert(words.end(), year->begin(), year->end());
}

// "March fifteenth twenty twenty-four"; none for an impossible date.
std::optional<Words> dateWords(unsigned month, unsigned day, std::string_view year) {
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    Words words;
    append(words, kMonths[month - 1]);
    append(words, ordinalWords(day));
    if (!year.empty())
        appendYear(words, year);
    return words;
}

// Words after which a day of the year comes: "on 12/25", "due 3/1".
constexpr std::string_view kBeforeDates[] = {
    "on",    "by",     "until", "till",    "til",  "due",      "since",  "from",
    "after", "before", "dated", "through", "thru", "starting", "ending", "expires"};

// "12/25", "1/1/2025": the two numbers before the slashes, each of one or
// two digits, and where the second slash is.
struct Slashed {
    unsigned a = 0;
    unsigned b = 0;
    std::size_t second = std::string_view::npos;
};

std::optional<Slashed> slashedNumbers(std::string_view bare) {
    const std::size_t first = bare.find('/');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t second = bare.find('/', first + 1);
    const std::string_view top = bare.substr(0, first);
    const std::string_view bottom = bare.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    const auto a = smallNumber(top);
    const auto b = smallNumber(bottom);
    if (!a || !b || top.size() > 2 || bottom.size() > 2)
        return std::nullopt;
    return Slashed{*a, *b, second};
}

std::optional<Words> slashed(Window window, std::size_t at, std::string_view bare) {
    const auto numbers = slashedNumbers(bare);
    if (!numbers)
        return std::nullopt;
    const auto [a, b, second] = *numbers;
    if (second != std::string_view::npos) {
        const std::string_view year = bare.substr(second + 1);
        if (!allDigits(year) || (year.size() != 2 && year.size() != 4))
            return std::nullopt;
        // Month first, as in the United States, unless the first cannot be
        // a month.
        return a > 12 ? dateWords(b, a, year) : dateWords(a, b, year);
    }
    if (bare == "9/11" || bare == "24/7" || a == b) {
        Words words;
        append(words, cardinalWords(a));
        append(words, cardinalWords(b));
        return words;
    }
    const Neighbour previous = before(window, at);
    if (previous.present && holds(kBeforeDates, previous.word))
        return a > 12 ? dateWords(b, a, {}) : dateWords(a, b, {});
    if (a >= b) {
        // Not a fraction: "50/50" is said as two numbers.
        Words words;
        append(words, cardinalWords(a));
        append(words, cardinalWords(b));
        return words;
    }
    return std::nullopt;
}

// "2024-03-15".
std::optional<Words> isoDate(std::string_view bare) {
    if (bare.size() != 10 || bare[4] != '-' || bare[7] != '-')
        return std::nullopt;
    const auto month = smallNumber(bare.substr(5, 2));
    const auto day = smallNumber(bare.substr(8, 2));
    if (!allDigits(bare.substr(0, 4)) || !month || !day)
        return std::nullopt;
    return dateWords(*month, *day, bare.substr(0, 4));
}

// Words that name a result: a score after them is two numbers ("won 2-1").
constexpr std::string_view kResultWords[] = {
    "beat",     "beating", "beats",   "defeat",  "defeated", "drew", "draw",  "ended",   "final",
    "finished", "game",    "lead",    "leading", "leads",    "led",  "lose",  "loses",   "losing",
    "lost",     "match",   "result",  "score",   "scored",   "set",  "trail", "trailed", "trailing",
    "victory",  "win",     "winning", "wins",    "won",      "was",  "is",    "it's"};

// The two numbers of "2-1" or "40–38", of up to three digits each.
std::optional<std::pair<unsigned, unsigned>> dashedNumbers(std::string_view bare) {
    std::size_t dash = bare.find('-');
    std::size_t width = 1;
    if (dash == std::string_view::npos) {
        dash = bare.find("\u2013");
        width = 3;
    }
    if (dash == std::string_view::npos || dash == 0)
        return std::nullopt;
    const std::string_view left = bare.substr(0, dash);
    const std::string_view right = bare.substr(dash + width);
    const auto a = smallNumber(left);
    const auto b = smallNumber(right);
    if (!a || !b || left.size() > 3 || right.size() > 3 || (right.size() > 1 && right[0] == '0'))
        return std::nullopt;
    return std::pair{*a, *b};
}

// "2-1", "40-38", "3-0": a result, or with rising numbers a range.
std::optional<Words> score(Window window, std::size_t at, std::string_view bare) {
    const auto numbers = dashedNumbers(bare);
    if (!numbers)
        return std::nullopt;
    const auto [a, b] = *numbers;
    bool result = false;
    for (std::size_t distance = 1; distance <= 3 && !result; ++distance) {
        const Neighbour n = before(window, at, distance);
        result = n.present && holds(kResultWords, n.word);
    }
    const bool small = a <= 9 && b <= 9;
    if (a < b && !(result && small))
        return std::nullopt; // a range: "5-10 minutes"
    Words words;
    append(words, cardinalWords(a));
    if (small) {
        append(words, b == 0 ? "nil" : cardinalWords(b).c_str());
        return words;
    }
    append(words, "to");
    append(words, cardinalWords(b));
    return words;
}

// Names after which a number with points is a version: "Python 3.11".
constexpr std::string_view kVersioned[] = {
    "android", "angular", "bluetooth", "chrome", "clang",   "cmake",      "debian",  "django",
    "excel",   "fedora",  "firefox",   "gcc",    "gnome",   "gpt",        "gtk",     "html",
    "http",    "ios",     "java",      "kde",    "kernel",  "kotlin",     "linux",   "macos",
    "mysql",   "node",    "node.js",   "office", "openssl", "perl",       "php",     "postgresql",
    "python",  "qt",      "rails",     "react",  "redis",   "release",    "ruby",    "rust",
    "safari",  "scala",   "sqlite",    "swift",  "tls",     "typescript", "ubuntu",  "unity",
    "update",  "ver.",    "version",   "vue",    "windows", "wordpress",  "blender", "usb",
    "wi-fi",   "wifi",    "ipv",       "es",     "llama",   "claude",     "gemini",  "xcode"};

void appendVersion(Words& words, std::string_view digits) {
    std::size_t start = 0;
    while (start <= digits.size()) {
        std::size_t dot = digits.find('.', start);
        if (dot == std::string_view::npos)
            dot = digits.size();
        const std::string_view part = digits.substr(start, dot - start);
        if (start > 0)
            append(words, "point");
        if (part.size() > 1 && part[0] == '0')
            appendDigits(words, part);
        else if (const auto value = smallNumber(part))
            append(words, cardinalWords(*value));
        start = dot + 1;
    }
}

bool isVersionNumber(std::string_view digits) {
    if (digits.empty() || digits.front() == '.' || digits.back() == '.' ||
        digits.find("..") != std::string_view::npos || digits.size() > 16)
        return false;
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return isDigit(c) || c == '.'; }) &&
           digits.find('.') != std::string_view::npos;
}

std::optional<Words> version(Window window, std::size_t at, std::string_view bare) {
    Words words;
    if ((bare.starts_with('v') || bare.starts_with('V')) && isVersionNumber(bare.substr(1))) {
        append(words, "version");
        appendVersion(words, bare.substr(1));
        return words;
    }
    if (!isVersionNumber(bare))
        return std::nullopt;
    const bool twoPoints = std::count(bare.begin(), bare.end(), '.') >= 2;
    const Neighbour previous = before(window, at);
    if (!twoPoints && !(previous.present && holds(kVersioned, previous.word)))
        return std::nullopt;
    // An address of four numbers is no version.
    if (std::count(bare.begin(), bare.end(), '.') >= 3)
        return std::nullopt;
    appendVersion(words, bare);
    return words;
}

// "5 kWh", "7 pm", "9 a.m.": a unit or a half of the day after a number.
std::optional<Words> afterNumber(Window window, std::size_t at) {
    const Neighbour previous = before(window, at);
    if (!previous.present || !isNumber(previous.bare))
        return std::nullopt;
    std::string_view written = window[at];
    while (!written.empty() &&
           std::string_view(")]}\"',;:!?").find(written.back()) != std::string_view::npos)
        written.remove_suffix(1);
    const std::string key = lower(written);
    Words words;
    if (key == "am" || key == "pm" || key == "a.m." || key == "p.m." || key == "a.m" ||
        key == "p.m") {
        // Only after an hour: "I am 5 am I" is rare; "20 am" is no time.
        const auto hour = smallNumber(previous.bare);
        if (!hour && previous.bare.find_first_of(".:") == std::string_view::npos)
            return std::nullopt;
        if (hour && (*hour == 0 || *hour > 12))
            return std::nullopt;
        appendLetters(words, key[0] == 'a' ? "am" : "pm");
        return words;
    }
    // Single letters ("m", "g") are often no unit when spaced.
    const std::string_view unit = trimPunctuation(window[at]);
    if (unit.size() < 2 || unit == "in")
        return std::nullopt;
    // Read as the unit of "1" or of "2", then without the number.
    const bool one = previous.bare == "1";
    auto measured = spokenForm(std::string(one ? "1" : "2") + std::string(unit));
    if (!measured || measured->size() < 2 || measured->front().text != (one ? "one" : "two"))
        return std::nullopt;
    measured->erase(measured->begin());
    return measured;
}

bool namesCurrency(std::string_view word) {
    return word == "dollars" || word == "euros" || word == "pounds" || word == "yuan" ||
           word == "dollar" || word == "euro" || word == "pound";
}

// "$5 million": the amount's currency goes after the scale word.
std::optional<Words> moneyBeforeScale(Window window, std::size_t at, std::string_view bare) {
    const Neighbour next = after(window, at);
    if (!next.present || (next.word != "thousand" && next.word != "million" &&
                          next.word != "billion" && next.word != "trillion"))
        return std::nullopt;
    auto words = spokenForm(bare);
    if (!words || words->size() < 2)
        return std::nullopt;
    if (!namesCurrency(words->back().text))
        return std::nullopt;
    words->pop_back();
    return words;
}

std::optional<Words> scaleAfterMoney(Window window, std::size_t at) {
    const std::string_view bare = trimPunctuation(window[at]);
    const std::string word = lower(bare);
    if (word != "thousand" && word != "million" && word != "billion" && word != "trillion")
        return std::nullopt;
    const Neighbour previous = before(window, at);
    if (!previous.present)
        return std::nullopt;
    const std::string_view amount = previous.bare;
    const char* currency = amount.starts_with('$')        ? "dollars"
                           : amount.starts_with("\u20ac") ? "euros"
                           : amount.starts_with("\u00a3") ? "pounds"
                           : amount.starts_with("\u00a5") ? "yuan"
                                                          : nullptr;
    if (!currency || amount.find_first_of("KkMmBbTt") != std::string_view::npos)
        return std::nullopt;
    Words words;
    append(words, word);
    append(words, currency);
    return words;
}

// The yen sign stands for the yuan too; the text says which.
bool speaksOfJapan(Window window) {
    constexpr std::string_view kJapan[] = {"japan",  "japanese", "tokyo",  "osaka",
                                           "kyoto",  "yen",      "jpy",    "hokkaido",
                                           "nagoya", "yokohama", "sapporo"};
    for (std::string_view piece : window)
        if (holds(kJapan, lower(trimPunctuation(piece))))
            return true;
    return false;
}

void readYen(Window window, Words& words) {
    if (!speaksOfJapan(window))
        return;
    for (SpokenWord& word : words)
        if (word.text == "yuan")
            word.text = "yen";
}

bool hasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isDigit);
}

// What numberInContext reads; the rest of the readers take other pieces.
bool readsAsNumber(std::string_view raw) {
    return hasDigit(raw) || raw.find("\u00a5") != std::string_view::npos;
}

bool namesACode(std::string_view previous) {
    return holds(kCodeWords, lower(trimPunctuation(previous)));
}

// Mirrors the readers of numberInContext: each looks at the neighbours only
// past a test of the piece itself.
ContextReach numberContextReach(std::string_view raw) {
    // An area code in brackets, the yen sign's currency.
    if (raw.starts_with('(') || raw.find("\u00a5") != std::string_view::npos)
        return ContextReach::Anywhere;
    const std::string_view bare = trimPunctuation(raw);
    // Each reader's own test of the piece: dates, scores and ranges,
    // versions.
    if (slashedNumbers(bare) || dashedNumbers(bare) || isoDate(bare) || isVersionNumber(bare) ||
        ((bare.starts_with('v') || bare.starts_with('V')) && isVersionNumber(bare.substr(1))))
        return ContextReach::Anywhere;
    if (!bare.empty() && allDigits(bare)) {
        if (bare.size() < 2 || bare.size() > 6)
            return ContextReach::Nowhere;
        return holds(kEmergencyNumbers, bare) ? ContextReach::Anywhere : ContextReach::PreviousWord;
    }
    // Anything else changes only as an amount before a scale word: a
    // currency's sign, or pounds written "lb" (the spoken forms' only units
    // that name money).
    if (bare.find('$') == std::string_view::npos && lower(bare).find("lb") == std::string::npos &&
        bare.find("\u20ac") == std::string_view::npos &&
        bare.find("\u00a3") == std::string_view::npos)
        return ContextReach::Nowhere;
    const auto words = spokenForm(bare);
    return words && !words->empty() && namesCurrency(words->back().text) ? ContextReach::Anywhere
                                                                         : ContextReach::Nowhere;
}

std::optional<Words> numberInContext(Window window, std::size_t at) {
    const std::string_view bare = trimPunctuation(window[at]);
    for (auto read : {code, slashed, score, version, moneyBeforeScale})
        if (auto words = read(window, at, bare))
            return words;
    if (auto words = isoDate(bare))
        return words;
    if (bare.find("\u00a5") != std::string_view::npos) {
        auto words = spokenForm(window[at]);
        if (words)
            readYen(window, *words);
        return words;
    }
    return std::nullopt;
}

} // namespace

ContextReach spokenContextReach(std::string_view raw) noexcept {
    return readsAsNumber(raw) ? numberContextReach(raw) : ContextReach::Anywhere;
}

bool neighboursMayChange(ContextReach reach, std::string_view previous) noexcept {
    return reach == ContextReach::Anywhere ||
           (reach == ContextReach::PreviousWord && namesACode(previous));
}

bool mayReadByContext(std::string_view raw) noexcept {
    if (raw.empty())
        return false;
    for (const char c : raw)
        if (isDigit(c))
            return true;
    if (raw.find("\u00a5") != std::string_view::npos)
        return true;
    // A numeral: "XIV", "II.", "(IV)".
    const std::string_view bare = trimPunctuation(raw);
    if (!bare.empty() && bare.size() <= 9 &&
        bare.find_first_not_of("IVXLCDM") == std::string_view::npos)
        return true;
    // Abbreviations: only those of the tables, so a word ending a sentence
    // ("it.") is told no here.
    if (raw.size() <= 8 && (raw.find('.') != std::string_view::npos ||
                            (raw.size() == 2 && isCapital(raw[0]) && isLower(raw[1])))) {
        std::string_view written = raw;
        while (!written.empty() &&
               std::string_view(")]}\"',;:!?").find(written.back()) != std::string_view::npos)
            written.remove_suffix(1);
        while (!written.empty() &&
               std::string_view("([{\"'").find(written.front()) != std::string_view::npos)
            written.remove_prefix(1);
        const std::string key = lower(written);
        if (key == "dr." || key == "dr" || key == "st." || key == "st" || key == "ft." ||
            key == "ft" || key == "no." || key == "a.m." || key == "p.m." || key == "a.m" ||
            key == "p.m")
            return true;
        for (const Abbreviation& a : kAbbreviations)
            if (a.written == key)
                return true;
    }
    // A unit or a half of the day, spaced from its number.
    if (bare.size() >= 2 && bare.size() <= 5) {
        const std::string key = lower(bare);
        constexpr std::string_view kSpaced[] = {
            "am", "pm", "kg",  "mg",  "lb",   "lbs",      "oz",      "km",      "cm",      "mm",
            "ft", "ml", "mph", "kph", "km/h", "m/s",      "hz",      "khz",     "mhz",     "ghz",
            "kb", "mb", "gb",  "tb",  "mbps", "gbps",     "kw",      "kwh",     "mah",     "ms",
            "°c", "°f", "℃",   "℉",   "°",    "thousand", "million", "billion", "trillion"};
        if (holds(kSpaced, key))
            return true;
    }
    if (bare == "thousand" || bare == "million" || bare == "billion" || bare == "trillion")
        return true;
    return false;
}

std::optional<std::vector<SpokenWord>> spokenFormInContext(Window window, std::size_t at) {
    if (at >= window.size())
        return std::nullopt;
    const std::string_view raw = window[at];
    if (readsAsNumber(raw))
        return numberInContext(window, at);
    if (auto words = romanNumeral(window, at))
        return words;
    if (auto words = abbreviation(window, at))
        return words;
    if (auto words = afterNumber(window, at))
        return words;
    return scaleAfterMoney(window, at);
}

std::string spokenText(const std::vector<SpokenWord>& words) {
    std::string text;
    for (const SpokenWord& word : words) {
        if (!text.empty())
            text += ' ';
        if (word.letter)
            text += char(word.text[0] & ~0x20);
        else
            text += word.text;
    }
    return text;
}

} // namespace sivra::engine
