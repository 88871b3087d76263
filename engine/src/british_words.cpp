// Lists from the public descriptions of British and American English:
// J. C. Wells, Accents of English (1982), vol. 1 §2.2 (the lexical sets,
// BATH and CLOTH) and Longman Pronunciation Dictionary's notes; the
// individual words as the Cambridge and Oxford learner's dictionaries give
// their British readings. Only words that differ are listed.

#include "british_words.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace sivra::engine::british {
namespace {

constexpr std::pair<std::string_view, std::string_view> kOwnReadings[] = {
    {"address", "əˈdres"},
    {"adult", "ˈædʌlt"},
    {"advertisement", "ədˈvɜːtɪsmənt"},
    {"again", "əˈɡen"},
    {"aluminium", "ˌæljəˈmɪniəm"},
    {"aluminum", "ˌæljəˈmɪniəm"},
    {"anti", "ˈænti"},
    {"ate", "et"},
    {"australia", "ɒˈstreɪliə"},
    {"australian", "ɒˈstreɪliən"},
    {"austria", "ˈɒstriə"},
    {"ballet", "ˈbæleɪ"},
    {"basil", "ˈbæzəl"},
    {"because", "bɪˈkɒz"},
    {"been", "biːn"},
    {"borough", "ˈbʌrə"},
    {"brochure", "ˈbrəʊʃə"},
    {"buoy", "bɔɪ"},
    {"cauliflower", "ˈkɒliflaʊə"},
    {"clerk", "klɑːk"},
    {"clerks", "klɑːks"},
    {"controversy", "ˈkɒntrəvɜːsi"},
    {"data", "ˈdeɪtə"},
    {"depot", "ˈdepəʊ"},
    {"derby", "ˈdɑːbi"},
    {"docile", "ˈdəʊsaɪl"},
    {"dynasty", "ˈdɪnəsti"},
    {"either", "ˈaɪðə"},
    {"finale", "fɪˈnɑːli"},
    {"garage", "ˈɡærɑːʒ"},
    {"herb", "hɜːb"},
    {"herbs", "hɜːbz"},
    {"laboratory", "ləˈbɒrətri"},
    {"lawyer", "ˈlɔɪə"},
    {"lawyers", "ˈlɔɪəz"},
    {"leisure", "ˈleʒə"},
    {"lieutenant", "lefˈtenənt"},
    {"maneuver", "məˈnuːvə"},
    {"manoeuvre", "məˈnuːvə"},
    {"mobile", "ˈməʊbaɪl"},
    {"moustache", "məˈstɑːʃ"},
    {"neither", "ˈnaɪðə"},
    {"niche", "niːʃ"},
    {"oregano", "ˌɒrɪˈɡɑːnəʊ"},
    {"pasta", "ˈpæstə"},
    {"patriot", "ˈpætriət"},
    {"privacy", "ˈprɪvəsi"},
    {"process", "ˈprəʊses"},
    {"processed", "ˈprəʊsest"},
    {"processes", "ˈprəʊsesɪz"},
    {"processing", "ˈprəʊsesɪŋ"},
    {"progress", "ˈprəʊɡres"},
    {"pyjamas", "pəˈdʒɑːməz"},
    {"restaurant", "ˈrestrɒnt"},
    {"restaurants", "ˈrestrɒnts"},
    {"route", "ruːt"},
    {"routes", "ruːts"},
    {"sausage", "ˈsɒsɪdʒ"},
    {"sausages", "ˈsɒsɪdʒɪz"},
    {"schedule", "ˈʃedjuːl"},
    {"schedules", "ˈʃedjuːlz"},
    {"semi", "ˈsemi"},
    {"thorough", "ˈθʌrə"},
    {"thoroughly", "ˈθʌrəli"},
    {"tomato", "təˈmɑːtəʊ"},
    {"tomatoes", "təˈmɑːtəʊz"},
    {"vase", "vɑːz"},
    {"vitamin", "ˈvɪtəmɪn"},
    {"vitamins", "ˈvɪtəmɪnz"},
    {"yacht", "jɒt"},
    {"yachts", "jɒts"},
    {"yoghurt", "ˈjɒɡət"},
    {"yogurt", "ˈjɒɡət"},
    {"your", "jɔː"},
    {"yours", "jɔːz"},
    {"yourself", "jɔːˈself"},
    {"yourselves", "jɔːˈselvz"},
    {"z", "zed"},
    {"zebra", "ˈzebrə"},
    {"zebras", "ˈzebrəz"},
};
static_assert(std::is_sorted(std::begin(kOwnReadings), std::end(kOwnReadings)));

// BATH: the stems, each with its inflections and the words made of it.
constexpr std::string_view kBathStems[] = {
    "advance",   "advantage",    "after",      "aircraft", "alas",        "answer",      "ask",
    "aunt",      "banana",       "basket",     "bath",     "blast",       "branch",      "brass",
    "calf",      "can't",        "cask",       "cast",     "caste",       "castle",      "chance",
    "chant",     "class",        "command",    "contrast", "craft",       "daft",        "dance",
    "demand",    "disadvantage", "disaster",   "draft",    "draught",     "enhance",     "example",
    "fast",      "fasten",       "flask",      "france",   "ghastly",     "giraffe",     "glance",
    "glass",     "graft",        "grant",      "grasp",    "grass",       "half",        "halves",
    "lance",     "last",         "lath",       "laugh",    "mask",        "master",      "nasty",
    "pass",      "past",         "pastor",     "pastime",  "path",        "plant",       "plaster",
    "prance",    "raft",         "ranch",      "rather",   "remand",      "sample",      "shaft",
    "shan't",    "slant",        "spacecraft", "staff",    "task",        "trance",      "vast",
    "calves",    "clasp",        "gasp",       "rasp",     "chaff",       "handicraft",  "overcast",
    "broadcast", "forecast",     "outlast",    "repast",   "flabbergast", "telecast",    "podcast",
    "graph",     "aft",          "casket",     "enchant",  "raspberry",   "raspberries", "rascal",
    "gala",      "surpass"};

// The endings a stem takes and the parts it makes words with.
constexpr std::string_view kBathEndings[] = {
    "",       "s",       "es",    "ed",     "ing",  "er",    "ers",   "ly",    "y",
    "ier",    "iest",    "ily",   "ful",    "ment", "ments", "ness",  "room",  "rooms",
    "way",    "ways",    "word",  "words",  "port", "ports", "noon",  "noons", "wards",
    "ward",   "math",    "piece", "pieces", "mate", "mates", "en",    "ened",  "ening",
    "hopper", "hoppers", "work",  "ware",   "time", "ery",   "ingly", "est",   "ter",
    "ters",   "ball",    "balls", "tub",    "tubs", "robe",  "robes", "s'",    "'s"};

// Words after which no ending makes a BATH word: "classic", "passage",
// "massive", "castor" keep TRAP.
constexpr std::string_view kTrapWords[] = {
    "balance",    "balanced",    "balances",     "balancing",  "ballast",  "chancellor",
    "classic",    "classical",   "classics",     "classified", "classify", "fastidious",
    "homeopath",  "lasso",       "manslaughter", "masteries",  "mastery",  "osteopath",
    "passage",    "passages",    "passenger",    "passengers", "pastel",   "plasterboard",
    "psychopath", "psychopaths", "sociopath",    "sociopaths"};
static_assert(std::is_sorted(std::begin(kTrapWords), std::end(kTrapWords)));

constexpr std::string_view kStrutBeforeR[] = {
    "hurr",    "worr",   "curr",    "courag", "encourag", "discourag", "nouris",
    "flouris", "boroug", "thoroug", "furrow", "burrow",   "scurr",     "flurr",
    "surrey",  "turret", "concurr", "occurr", "recurr",   "currenc"};

constexpr std::string_view kLotBeforeR[] = {
    "orang",   "origin",     "forest",    "foreign",  "moral",     "coral",    "floris",
    "florid",  "forag",      "porridg",   "majorit",  "minorit",   "authorit", "priorit",
    "sororit", "historic",   "categoric", "rhetoric", "allegoric", "orator",   "corrid",
    "warrant", "warrior",    "quarrel",   "quarry",   "sorrow",    "morrow",   "tomorrow",
    "borrow",  "sorry",      "horrib",    "horror",   "torrent",   "florence", "doric",
    "coroner", "correspond", "corridor"};

bool startsWithAny(std::string_view word, const auto& prefixes) {
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](std::string_view p) { return word.starts_with(p); });
}

bool isEnding(std::string_view rest) {
    return std::find(std::begin(kBathEndings), std::end(kBathEndings), rest) !=
           std::end(kBathEndings);
}

bool isBathForm(std::string_view word, std::string_view stem) {
    if (word.starts_with(stem) && isEnding(word.substr(stem.size())))
        return true;
    // dancing, danced, dancer: a stem's silent e goes before a vowel.
    if (stem.ends_with('e') && word.starts_with(stem.substr(0, stem.size() - 1))) {
        const std::string_view rest = word.substr(stem.size() - 1);
        return rest == "ing" || rest == "ed" || rest == "er" || rest == "ers" || rest == "est";
    }
    return false;
}

} // namespace

Letters lettersOf(std::string_view spelling) {
    Letters letters;
    for (const char c : spelling) {
        if (c >= 'a' && c <= 'z')
            letters.text += c;
        else if (c >= 'A' && c <= 'Z')
            letters.text += char(c - 'A' + 'a');
        else if (c == '\'')
            letters.text += c;
    }
    return letters;
}

std::optional<std::string_view> ownReading(std::string_view word) {
    // Most words are no entry: their first letter and length tell at once.
    static const auto kinds = [] {
        std::array<std::uint32_t, 26> lengths{};
        for (const auto& [written, reading] : kOwnReadings)
            if (written[0] >= 'a' && written[0] <= 'z' && written.size() < 32)
                lengths[std::size_t(written[0] - 'a')] |= 1u << written.size();
        return lengths;
    }();
    if (word.empty() || word[0] < 'a' || word[0] > 'z' || word.size() >= 32 ||
        !(kinds[std::size_t(word[0] - 'a')] & (1u << word.size())))
        return std::nullopt;
    const auto at =
        std::lower_bound(std::begin(kOwnReadings), std::end(kOwnReadings), word,
                         [](const auto& entry, std::string_view w) { return entry.first < w; });
    if (at != std::end(kOwnReadings) && at->first == word)
        return at->second;
    return std::nullopt;
}

// The stems by their first letter, so a word is tried only against the
// stems that can start at each of its letters.
const std::array<std::vector<std::string_view>, 26>& stemsByFirstLetter() {
    static const auto table = [] {
        std::array<std::vector<std::string_view>, 26> made;
        for (std::string_view stem : kBathStems)
            made[std::size_t(stem[0] - 'a')].push_back(stem);
        return made;
    }();
    return table;
}

bool isBathWord(std::string_view word, const std::function<bool(std::string_view)>& isWord) {
    if (std::binary_search(std::begin(kTrapWords), std::end(kTrapWords), word))
        return false;
    // Each stem where it stands in the word: at its start, or after a word
    // of three letters or more it makes a compound with (sunglasses,
    // headmaster, bypass).
    const auto& stems = stemsByFirstLetter();
    for (std::size_t at = 0; at < word.size(); at = at == 0 ? 3 : at + 1) {
        const char first = word[at];
        if (first < 'a' || first > 'z')
            continue;
        for (std::string_view stem : stems[std::size_t(first - 'a')]) {
            const std::string_view rest = word.substr(at);
            if (rest.size() + 1 < stem.size() || !isBathForm(rest, stem))
                continue;
            if (at == 0 || isWord(word.substr(0, at)))
                return true;
        }
    }
    return false;
}

bool isStrutBeforeR(std::string_view word) {
    return startsWithAny(word, kStrutBeforeR);
}

bool isLotBeforeR(std::string_view word) {
    return startsWithAny(word, kLotBeforeR) || word.ends_with("ority") ||
           word.ends_with("orities") || word.ends_with("orical") || word.ends_with("orically");
}

} // namespace sivra::engine::british
