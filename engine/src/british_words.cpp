// Lists from the public descriptions of British and American English:
// J. C. Wells, Accents of English (1982), vol. 1 §2.2 (the lexical sets,
// BATH and CLOTH) and Longman Pronunciation Dictionary's notes; the
// individual words as the Cambridge and Oxford learner's dictionaries give
// their British readings. Only words that differ are listed.

#include "british_words.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace sivra::engine::british {
namespace {

constexpr std::pair<std::string_view, std::string_view> kOwnReadings[] = {
    {"address", "əˈdres"},           {"adult", "ˈædʌlt"},
    {"advertisement", "ədˈvɜːtɪsmənt"}, {"again", "əˈɡen"},
    {"aluminium", "ˌæljəˈmɪniəm"},   {"aluminum", "ˌæljəˈmɪniəm"},
    {"australia", "ɒˈstreɪliə"},     {"australian", "ɒˈstreɪliən"},
    {"austria", "ˈɒstriə"},          {"because", "bɪˈkɒz"},
    {"cauliflower", "ˈkɒliflaʊə"},   {"lawyer", "ˈlɔɪə"},
    {"lawyers", "ˈlɔɪəz"},           {"sausage", "ˈsɒsɪdʒ"},
    {"sausages", "ˈsɒsɪdʒɪz"},
    {"anti", "ˈænti"},               {"ate", "et"},
    {"ballet", "ˈbæleɪ"},            {"basil", "ˈbæzəl"},
    {"been", "biːn"},                {"buoy", "bɔɪ"},
    {"clerk", "klɑːk"},              {"clerks", "klɑːks"},
    {"controversy", "ˈkɒntrəvɜːsi"}, {"data", "ˈdeɪtə"},
    {"depot", "ˈdepəʊ"},             {"derby", "ˈdɑːbi"},
    {"docile", "ˈdəʊsaɪl"},          {"dynasty", "ˈdɪnəsti"},
    {"either", "ˈaɪðə"},             {"garage", "ˈɡærɑːʒ"},
    {"herb", "hɜːb"},                {"herbs", "hɜːbz"},
    {"laboratory", "ləˈbɒrətri"},    {"leisure", "ˈleʒə"},
    {"lieutenant", "lefˈtenənt"},    {"mobile", "ˈməʊbaɪl"},
    {"neither", "ˈnaɪðə"},           {"niche", "niːʃ"},
    {"oregano", "ˌɒrɪˈɡɑːnəʊ"},      {"pasta", "ˈpæstə"},
    {"patriot", "ˈpætriət"},         {"privacy", "ˈprɪvəsi"},
    {"process", "ˈprəʊses"},         {"progress", "ˈprəʊɡres"},
    {"route", "ruːt"},               {"routes", "ruːts"},
    {"schedule", "ˈʃedjuːl"},        {"schedules", "ˈʃedjuːlz"},
    {"semi", "ˈsemi"},               {"tomato", "təˈmɑːtəʊ"},
    {"tomatoes", "təˈmɑːtəʊz"},      {"vase", "vɑːz"},
    {"vitamin", "ˈvɪtəmɪn"},         {"vitamins", "ˈvɪtəmɪnz"},
    {"yoghurt", "ˈjɒɡət"},           {"yogurt", "ˈjɒɡət"},
    {"zebra", "ˈzebrə"},             {"zebras", "ˈzebrəz"},
    {"moustache", "məˈstɑːʃ"},       {"pyjamas", "pəˈdʒɑːməz"},
    {"finale", "fɪˈnɑːli"},           {"yacht", "jɒt"},
    {"yachts", "jɒts"},              {"restaurant", "ˈrestrɒnt"},
    {"restaurants", "ˈrestrɒnts"},           {"thorough", "ˈθʌrə"},
    {"thoroughly", "ˈθʌrəli"},       {"borough", "ˈbʌrə"},
    {"your", "jɔː"},                 {"yours", "jɔːz"},
    {"yourself", "jɔːˈself"},        {"yourselves", "jɔːˈselvz"},
    {"brochure", "ˈbrəʊʃə"},         {"maneuver", "məˈnuːvə"},
    {"manoeuvre", "məˈnuːvə"},       {"processes", "ˈprəʊsesɪz"},
    {"processed", "ˈprəʊsest"},      {"processing", "ˈprəʊsesɪŋ"},
    {"z", "zed"}, // the letter
};

// BATH: the stems, each with its inflections and the words made of it.
constexpr std::string_view kBathStems[] = {
    "advance", "advantage", "after", "aircraft", "alas", "answer", "ask", "aunt", "banana",
    "basket", "bath", "blast", "branch", "brass", "calf", "can't", "cask", "cast", "caste",
    "castle", "chance", "chant", "class", "command", "contrast", "craft", "daft", "dance",
    "demand", "disadvantage", "disaster", "draft", "draught", "enhance", "example", "fast",
    "fasten", "flask", "france", "ghastly", "giraffe", "glance", "glass", "graft", "grant",
    "grasp", "grass", "half", "halves", "lance", "last", "lath", "laugh", "mask", "master",
    "nasty", "pass", "past", "pastor", "pastime", "path", "plant", "plaster", "prance",
    "raft", "ranch", "rather", "remand", "sample", "shaft", "shan't", "slant", "spacecraft",
    "staff", "task", "trance", "vast", "calves", "clasp", "gasp", "rasp", "chaff",
    "handicraft", "overcast", "broadcast", "forecast", "outlast", "repast", "flabbergast",
    "telecast", "podcast", "graph", "aft", "casket", "enchant", "raspberry", "raspberries",
    "rascal", "gala", "surpass"};

// The endings a stem takes and the parts it makes words with.
constexpr std::string_view kBathEndings[] = {
    "", "s", "es", "ed", "ing", "er", "ers", "ly", "y", "ier", "iest", "ily", "ful", "ment",
    "ments", "ness", "room", "rooms", "way", "ways", "word", "words", "port", "ports", "noon",
    "noons", "wards", "ward", "math", "piece", "pieces", "mate", "mates", "en", "ened", "ening",
    "hopper", "hoppers", "work", "ware", "time", "ery", "ingly", "est", "ter", "ters", "ball",
    "balls", "tub", "tubs", "robe", "robes", "s'", "'s"};

// Words after which no ending makes a BATH word: "classic", "passage",
// "massive", "castor" keep TRAP.
constexpr std::string_view kTrapWords[] = {"classic", "classical", "classics", "classify",
                                           "classified", "passage", "passages", "passenger",
                                           "passengers", "lasso", "fastidious", "plasterboard",
                                           "mastery", "masteries", "pastel", "chancellor",
                                           "balance", "balanced", "balances", "balancing",
                                           "ballast", "manslaughter", "psychopath",
                                           "psychopaths", "sociopath", "sociopaths",
                                           "homeopath", "osteopath"};

constexpr std::string_view kStrutBeforeR[] = {
    "hurr", "worr", "curr", "courag", "encourag", "discourag", "nouris", "flouris", "boroug",
    "thoroug", "furrow", "burrow", "scurr", "flurr", "surrey", "turret", "concurr", "occurr",
    "recurr", "currenc"};

constexpr std::string_view kLotBeforeR[] = {
    "orang",     "origin",    "forest",     "foreign",   "moral",    "coral",    "floris",
    "florid",    "forag",     "porridg",    "majorit",   "minorit",  "authorit", "priorit",
    "sororit",   "historic",  "categoric",  "rhetoric",  "allegoric", "orator",  "corrid",
    "warrant",   "warrior",   "quarrel",    "quarry",    "sorrow",   "morrow",   "tomorrow",
    "borrow",    "sorry",     "horrib",     "horror",    "torrent",  "florence", "doric",
    "coroner",   "correspond", "corridor"};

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
    for (const auto& [written, reading] : kOwnReadings)
        if (written == word)
            return reading;
    return std::nullopt;
}

bool isBathWord(std::string_view word, const std::function<bool(std::string_view)>& isWord) {
    if (std::find(std::begin(kTrapWords), std::end(kTrapWords), word) != std::end(kTrapWords))
        return false;
    auto bath = [](std::string_view form) {
        return std::any_of(std::begin(kBathStems), std::end(kBathStems),
                           [&](std::string_view stem) { return isBathForm(form, stem); });
    };
    if (bath(word))
        return true;
    // Compounds of a word and a BATH word: sunglasses, headmaster, bypass.
    for (std::size_t cut = 3; cut + 4 <= word.size(); ++cut)
        if (bath(word.substr(cut)) && isWord(word.substr(0, cut)))
            return true;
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
