#include "sivra/engine/heteronyms.h"

#include "sivra/engine/lexicon.h"
#include "sivra/engine/pos_tagger.h"
#include "sivra/engine/transcription.h"
#include "sivra/engine/unicode.h"

#include <algorithm>
#include <array>

namespace sivra::engine {
namespace {

using Words = std::span<const std::string_view>;

// A heteronym's readings, by their numbers in the dictionary (0: the word
// has no such reading), the reading it takes where nothing decides, and
// neighbours that choose one role outright ("lead poisoning", "wear and
// tear", "close to").
struct Heteronym {
    std::string_view word;
    std::uint8_t verb;
    std::uint8_t past;
    std::uint8_t noun;
    std::uint8_t adjective;
    WordRole usual;
    Words cueAfter = {};
    Words cueBefore = {};
    WordRole cueRole = WordRole::Noun;
    // A verb that needs no object ("where they live."): ending a clause
    // does not make the word a noun or an adjective.
    bool standsAlone = false;
    // An adverb after the sentence's verb of showing or performing ("sang
    // live"), in the role of the cue.
    bool performed = false;
    // The reading of the Other role.
    std::uint8_t other = 0;
};

// Reading number of a pronunciation the dictionary lacks, kept in
// kWrittenReadings.
constexpr std::uint8_t kWritten = 9;

struct WrittenReading {
    std::string_view word;
    std::string_view ipa;
};

// Readings of common heteronyms that the pronouncing dictionary does not
// list, in its American conventions (Merriam-Webster's Collegiate
// Dictionary gives each): "row" the quarrel, "does" the deer, "entrance"
// the verb, "house" the verb.
constexpr WrittenReading kWrittenReadings[] = {
    {"does", "ˈdoʊz"}, {"entrance", "ɪnˈtræns"}, {"house", "ˈhaʊz"}, {"row", "ˈraʊ"}};

using enum WordRole;

// Neighbours that give a word one reading outright.
constexpr std::string_view kLiveShows[] = {
    "action",  "album",   "audience",   "bait",     "band",        "broadcast",    "broadcasts",
    "chat",    "concert", "concerts",   "coverage", "demo",        "event",        "events",
    "feed",    "footage", "music",      "on-air",   "performance", "performances", "radio",
    "show",    "shows",   "sports",     "stream",   "streaming",   "streams",      "television",
    "theater", "theatre", "tv",         "update",   "updates",     "version",      "video",
    "wire",    "wires",   "ammunition", "animals",  "recording",   "recordings"};
// (Verbs of performing anywhere earlier in the sentence, right before
// included, are kPerforming's.)
constexpr std::string_view kGoLive[] = {
    "aired", "covered",   "filmed",   "recorded",  "reported",  "seen",
    "shown", "televised", "go",       "goes",      "going",     "went",
    "gone",  "broadcast", "streamed", "streaming", "performed", "played"};
// Verbs of showing and performing: earlier in a sentence they make "live"
// an adverb ("we watched the results live").
constexpr std::string_view kPerforming[] = {
    "aired",      "broadcast", "broadcasting", "filmed",   "perform",   "performed",
    "performing", "performs",  "play",         "played",   "playing",   "plays",
    "sang",       "show",      "showed",       "showing",  "shown",     "sing",
    "singing",    "sings",     "stream",       "streamed", "streaming", "sung",
    "televised",  "watch",     "watched",      "watches",  "watching"};
constexpr std::string_view kLivesWhere[] = {"abroad", "alone", "at",       "by",   "here",
                                            "in",     "near",  "nearby",   "next", "off",
                                            "on",     "there", "together", "with", "without"};
constexpr std::string_view kLeadMetal[] = {
    "acetate", "bullets", "crystal", "exposure", "levels",    "mine", "mines",  "oxide",  "paint",
    "pencil",  "pencils", "pipe",    "pipes",    "poisoning", "shot", "weight", "weights"};
constexpr std::string_view kOfLead[] = {
    "exposed to", "heavy as", "for",    "from", "with",   "contain", "contained", "contains",
    "containing", "heavy",    "molten", "of",   "pencil", "toxic",   "unleaded"};
constexpr std::string_view kWoundAround[] = {"around", "back",  "down",  "her",     "his",
                                             "its",    "round", "their", "through", "up"};
constexpr std::string_view kCloseTo[] = {
    "attention", "by",     "call",         "contact",       "enough",   "eye",
    "families",  "family", "friend",       "friends",       "look",     "quarters",
    "race",      "range",  "relationship", "relationships", "relative", "relatives",
    "second",    "ties",   "to",           "together"};
constexpr std::string_view kComeClose[] = {"came", "come",    "comes", "coming", "drew",   "get",
                                           "gets", "getting", "got",   "hold",   "keep",   "kept",
                                           "sat",  "sit",     "stand", "stay",   "stayed", "stood"};
constexpr std::string_view kUseOf[] = {"of"};
constexpr std::string_view kKindsOfUse[] = {
    "commercial", "common",   "daily",     "drug",     "energy",  "everyday", "fair", "frequent",
    "future",     "heavy",    "home",      "internal", "land",    "make",     "made", "making",
    "official",   "personal", "practical", "public",   "regular", "water",    "wide", "widespread"};
constexpr std::string_view kTearApart[] = {"apart", "away", "down",    "into", "off",
                                           "open",  "out",  "through", "up"};
constexpr std::string_view kWearAnd[] = {"wear and"};
// Compounds of the drop: "tear gas", "tear ducts".
constexpr std::string_view kTearDrops[] = {"drop", "drops",   "duct",   "ducts",
                                           "gas",  "stained", "jerker", "jerkers"};
constexpr std::string_view kBowDown[] = {"deep",   "low",    "slight", "polite", "final",
                                         "take a", "took a", "gave a", "quick",  "respectful"};
constexpr std::string_view kBassFish[] = {"caught",  "catch",      "sea",        "grilled",
                                          "striped", "largemouth", "smallmouth", "fried",
                                          "steamed", "baked",      "large"};
constexpr std::string_view kBassFishing[] = {"fishing", "fillet", "fillets"};
constexpr std::string_view kRowOver[] = {"about", "over", "between"};
constexpr std::string_view kRowQuarrel[] = {"had a",      "a big",     "blazing", "furious", "huge",
                                            "diplomatic", "political", "bitter",  "public"};
// "does" after a determiner or a number is never the verb.
constexpr std::string_view kDeerBefore[] = {"the",  "these", "those",   "two",  "three", "four",
                                            "five", "few",   "several", "many", "wild",  "young"};
// Where "dove" went: the past of dive, not the bird.
constexpr std::string_view kDoveInto[] = {"beneath", "down",  "headfirst", "into",
                                          "off",     "onto",  "overboard", "toward",
                                          "towards", "under", "underwater"};
constexpr std::string_view kInvalidPerson[] = {"mother",   "father", "wife",    "husband", "son",
                                               "daughter", "parent", "parents", "carriage"};
constexpr std::string_view kTinyThings[] = {
    "amount",     "amounts",     "change",   "changes",   "detail",    "details",
    "difference", "differences", "fraction", "fragments", "particles", "portion",
    "quantities", "quantity",    "scale",    "size",      "trace",     "traces"};
constexpr std::string_view kObjectTo[] = {"to"};
// "parking permit" is the noun, number 2; with no cue "permit" tends to the verb, number 1.
constexpr std::string_view kKindsOfPermit[] = {"building", "fishing", "parking", "residence",
                                               "special",  "study",   "travel",  "work"};
constexpr std::string_view kFreshProduce[] = {"agricultural", "farm", "fresh", "local", "organic"};
constexpr std::string_view kExcuseMe[] = {"me", "us"};

// Sorted by word. Numbers are the dictionary's: "live" 1 is /laɪv/, 2 /lɪv/.
constexpr Heteronym kHeteronyms[] = {
    {"abuse", 2, 0, 1, 0, Noun},
    {"address", 2, 0, 1, 0, Noun},
    {"advocate", 2, 0, 1, 0, Noun},
    {"alternate", 2, 0, 0, 1, Adjective},
    {"appropriate", 2, 0, 0, 1, Adjective},
    {"approximate", 2, 0, 0, 1, Adjective},
    {"associate", 2, 0, 1, 1, Verb},
    {"bass", 0, 0, 2, 2, Noun, kBassFishing, kBassFish, Other, false, false, 1},
    {"bow", 1, 0, 2, 0, Noun, {}, kBowDown, Verb},
    {"close", 2, 0, 0, 1, Verb, kCloseTo, kComeClose, Adjective},
    {"combat", 2, 0, 1, 0, Noun},
    {"conduct", 2, 0, 1, 0, Verb},
    {"conflict", 2, 0, 1, 0, Noun, {}, {}, Noun, true},
    {"content", 2, 0, 1, 2, Noun},
    {"contest", 2, 0, 1, 0, Noun},
    {"contract", 2, 0, 1, 0, Noun},
    {"convict", 2, 0, 1, 0, Noun},
    {"decrease", 1, 0, 2, 0, Verb, {}, {}, Noun, true},
    {"delegate", 1, 0, 2, 0, Noun},
    {"deliberate", 2, 0, 0, 1, Adjective},
    {"desert", 2, 0, 1, 0, Noun},
    {"does", 1, 0, kWritten, 0, Verb, {}, kDeerBefore, Noun},
    {"dove", 2, 2, 1, 0, Noun, kDoveInto, {}, Past},
    {"duplicate", 2, 0, 1, 1, Noun},
    {"elaborate", 2, 0, 0, 1, Adjective},
    {"entrance", kWritten, 0, 1, 0, Noun},
    {"estimate", 2, 0, 1, 0, Noun},
    {"excuse", 2, 0, 1, 0, Noun, kExcuseMe, {}, Verb},
    {"graduate", 2, 0, 1, 1, Noun},
    {"house", kWritten, 0, 1, 0, Noun},
    {"increase", 1, 0, 2, 0, Verb, {}, {}, Noun, true},
    {"insult", 1, 0, 2, 0, Verb},
    {"invalid", 0, 0, 1, 3, Adjective, kInvalidPerson, {}, Noun},
    {"lead", 2, 0, 2, 1, Verb, kLeadMetal, kOfLead, Adjective},
    {"live", 2, 0, 0, 1, Verb, kLiveShows, kGoLive, Adjective, true, true},
    {"lives", 1, 0, 2, 0, Noun, kLivesWhere, {}, Verb, true},
    {"minute", 0, 0, 1, 2, Noun, kTinyThings, {}, Adjective},
    {"moderate", 2, 0, 0, 1, Adjective},
    {"object", 2, 0, 1, 0, Noun, kObjectTo, {}, Verb, true},
    {"perfect", 1, 0, 0, 2, Adjective},
    {"permit", 1, 0, 2, 0, Verb, {}, kKindsOfPermit, Noun},
    {"polish", 1, 0, 1, 0, Verb, {}, {}, Noun, false, false, 2},
    {"present", 2, 0, 1, 1, Noun},
    {"produce", 1, 0, 2, 0, Verb, {}, kFreshProduce, Noun},
    {"progress", 2, 0, 1, 0, Noun, {}, {}, Noun, true},
    {"project", 2, 0, 1, 0, Noun},
    {"protest", 2, 0, 1, 0, Noun, {}, {}, Noun, true},
    {"read", 2, 1, 2, 0, Verb},
    {"rebel", 2, 0, 1, 0, Noun, {}, {}, Noun, true},
    {"record", 1, 0, 2, 0, Noun},
    {"refuse", 3, 0, 2, 0, Verb},
    {"resume", 1, 0, 3, 0, Verb},
    {"row", 1, 0, 1, 0, Noun, kRowOver, kRowQuarrel, Other, false, false, kWritten},
    {"separate", 1, 0, 0, 2, Adjective},
    {"sow", 2, 0, 1, 0, Verb},
    {"subject", 1, 0, 2, 2, Noun},
    {"suspect", 1, 0, 2, 2, Verb},
    {"tear", 1, 0, 2, 0, Noun, kTearApart, kWearAnd, Verb},
    {"use", 2, 0, 1, 0, Verb, kUseOf, kKindsOfUse, Noun},
    {"wind", 1, 0, 2, 0, Noun},
    {"wound", 0, 1, 2, 0, Noun, kWoundAround, {}, Past},
};

// findHeteronym searches by halves, so a row out of order could make words unfindable; this stops
// the build instead.
static_assert(std::is_sorted(std::begin(kHeteronyms), std::end(kHeteronyms),
                             [](const Heteronym& a, const Heteronym& b) {
                                 return a.word < b.word;
                             }));

// Words before a verb's plain form.
constexpr std::string_view kVerbBefore[] = {
    "can",     "can't",  "cannot", "could",  "couldn't",  "did",    "didn't",  "do",    "does",
    "doesn't", "don't",  "i'd",    "i'll",   "let",       "let's",  "may",     "might", "must",
    "never",   "please", "shall",  "should", "shouldn't", "they'd", "they'll", "to",    "we'd",
    "we'll",   "will",   "won't",  "would",  "wouldn't",  "you'd",  "you'll"};
// Words before a past participle, or before an adjective for be.
constexpr std::string_view kHaveOrBe[] = {
    "am", "are",  "be",    "been",    "being", "had",   "has",  "have",   "having", "he's", "i've",
    "is", "it's", "she's", "they've", "was",   "we've", "were", "you've", "get",    "got"};
constexpr std::string_view kBe[] = {"am",     "are",   "be",      "been",   "being",
                                    "is",     "it's",  "was",     "were",   "i'm",
                                    "you're", "we're", "they're", "he's",   "she's",
                                    "that's", "isn't", "aren't",  "wasn't", "weren't"};
// Words that may stand between have or be and the participle.
constexpr std::string_view kInBetween[] = {
    "even", "only",    "rather", "really", "soon", "still", "already",  "also",  "always",
    "ever", "finally", "just",   "never",  "not",  "often", "recently", "widely"};
// Subjects that take a verb's -s form: after them a plain form is no verb.
constexpr std::string_view kHeSheIt[] = {"anybody", "anyone", "everybody", "everyone", "he",
                                         "it",      "nobody", "she",       "somebody", "someone"};
constexpr std::string_view kSubjects[] = {"i", "they", "we", "who", "you"};
// Verbs that link a subject to an adjective: "seems close", "looks live".
constexpr std::string_view kLinking[] = {
    "appear",  "appeared", "appears", "became", "become", "becomes", "feel",
    "feels",   "felt",     "look",    "looked", "looks",  "remain",  "remained",
    "remains", "seem",     "seemed",  "seems",  "sound",  "sounded", "sounds"};
constexpr std::string_view kDegree[] = {"as",     "extremely", "fairly", "how",   "less",
                                        "more",   "most",      "pretty", "quite", "rather",
                                        "really", "so",        "too",    "very"};
// Words after a verb: its object, or a particle.
constexpr std::string_view kObjectAfter[] = {
    "another",  "anybody",  "anyone",  "both",      "each", "every",      "everybody",
    "everyone", "a",        "all",     "an",        "any",  "everything", "her",
    "him",      "his",      "it",      "me",        "my",   "nobody",     "our",
    "some",     "somebody", "someone", "something", "that", "the",        "their",
    "them",     "these",    "this",    "those",     "us",   "your"};
// Words that make the next one a noun or an adjective, never a verb.
constexpr std::string_view kDeterminers[] = {"a",     "an",    "each", "every", "his",
                                             "its",   "my",    "our",  "the",   "their",
                                             "these", "those", "this", "your"};
// Words before a "to" that is a preposition ("due to abuse", "next to
// house plants"): what follows need not be a verb.
constexpr std::string_view kToPreposition[] = {
    "according", "addition", "close",    "contrary",  "due",    "exposed", "exposure", "from",
    "leading",   "listen",   "listened", "next",      "owing",  "prior",   "prone",    "related",
    "response",  "similar",  "subject",  "subjected", "thanks", "went",    "back",     "attention"};
// Words that make a later "to" a preposition: verbs of moving, and "from"
// ("from past to present").
constexpr std::string_view kMovingTo[] = {
    "add",    "added",    "change",     "changed", "convert", "converted", "copied",
    "copy",   "factor",   "factored",   "from",    "go",      "goes",      "going",
    "jump",   "jumped",   "jumps",      "move",    "moved",   "moves",     "moving",
    "put",    "refactor", "refactored", "send",    "sent",    "split",     "splits",
    "switch", "switched", "switches",   "turn",    "turned",  "went"};
// Verbs that take a plain verb right after them ("helps produce", "let
// live"): after any other verb a heteronym is its object.
constexpr std::string_view kBareVerbAfter[] = {"help", "helped", "helps", "let",  "lets",
                                               "make", "makes",  "made",  "dare", "dared"};
// Searched for through the whole sentence, not just beside the word, since "yesterday" may stand
// far from "read".
constexpr std::string_view kPastTime[] = {"ago",  "did",        "earlier", "had",  "last",
                                          "once", "previously", "was",     "were", "yesterday"};

// An empty word stands for a missing neighbour and matches no list, so callers need not test for
// it first.
bool holds(Words words, std::string_view word) noexcept {
    return !word.empty() && std::find(words.begin(), words.end(), word) != words.end();
}

// Exact match only, so the key must already be normalised. The pointer leads into the constant
// table and stays valid for the whole run; nullptr means the word is no heteronym.
const Heteronym* findHeteronym(std::string_view key) noexcept {
    auto at = std::lower_bound(std::begin(kHeteronyms), std::end(kHeteronyms), key,
                               [](const Heteronym& h, std::string_view k) { return h.word < k; });
    return at != std::end(kHeteronyms) && at->word == key ? at : nullptr;
}

bool cueMatches(const Heteronym& h, const WordContext& c) {
    if (holds(h.cueAfter, c.after) || holds(h.cueBefore, c.before))
        return true;
    // Either word may be missing on its own: a lone "-" gives an empty key for the word before
    // while the one further back is still set.
    if (c.twoBefore.empty() || c.before.empty())
        return false;
    // For "wear and tear", "wear" and "and" join into "wear and", which is the form kept in
    // kWearAnd.
    std::string phrase(c.twoBefore);
    phrase.append(" ").append(c.before);
    return holds(h.cueBefore, phrase);
}

// "has read", "has already read", and the question "have you read".
bool afterHaveOrBe(const WordContext& c, Words which) {
    if (holds(which, c.before))
        return true;
    // One word may come between: in "has already read" the word before is "already" and the one
    // further back is "has".
    return (holds(kInBetween, c.before) || holds(kSubjects, c.before) ||
            holds(kHeSheIt, c.before)) &&
           holds(which, c.twoBefore);
}

// For a form that looks the same in both tenses: "they read it yesterday" gives Past, and "they
// read it daily" gives Verb. Words without a past reading stay verbs.
WordRole verbOrPast(const Heteronym& h, const WordContext& c) {
    return c.speaksOfPast && h.past ? Past : Verb;
}

// "did you read", "would rather live", "will soon lead": a plain verb two
// words after do or a modal, past a subject or an adverb.
bool afterModal(const WordContext& c) {
    // "to" counts only directly before the word, which roleFromBefore tests itself; two words back
    // it is not taken as the sign of a verb.
    return holds(kVerbBefore, c.twoBefore) && c.twoBefore != "to" &&
           (holds(kSubjects, c.before) || holds(kHeSheIt, c.before) || holds(kInBetween, c.before));
}

PieceTags tagsOf(const WordContext& c) {
    return c.tags.word.empty() && c.tagsWhenAsked ? c.tagsWhenAsked() : c.tags;
}

std::string_view tagOf(const WordContext& c) {
    return tagsOf(c).word;
}

// The role the tagger's tag gives a heteronym; none for a tag that names
// none of its roles.
std::optional<WordRole> roleOfTag(const Heteronym& h, std::string_view tag, const WordContext& c) {
    if (tag.empty())
        return std::nullopt;
    if (tag == "VBD" || tag == "VBN")
        return h.past ? Past : Verb;
    if (tag.starts_with("VB")) {
        // "I read it yesterday": the tagger writes the plain form for a past
        // the sentence tells.
        if (tag == "VBP" && c.speaksOfPast && h.past)
            return Past;
        return Verb;
    }
    if (tag.starts_with("NN"))
        return h.noun ? Noun : h.adjective ? Adjective : h.usual;
    if (tag.starts_with("JJ") || tag.starts_with("RB"))
        return h.adjective ? Adjective : h.noun ? Noun : h.usual;
    return std::nullopt;
}

// What the tagger's lexical rules do not see: an adjective after a linking
// verb or ending a clause after be ("seems close", "were minute."), a
// verb before its object at a clause's start or after a subject, "to" or
// "please" ("Separate the eggs", "to perfect her accent"), the past after
// he or she ("she read the letter"). None where none of these holds.
std::optional<WordRole> roleByGrammar(const Heteronym& h, const WordContext& c) {
    if (h.adjective &&
        (holds(kLinking, c.before) || (holds(kDegree, c.before) && holds(kLinking, c.twoBefore)) ||
         (holds(kInBetween, c.before) && holds(kLinking, c.twoBefore)) ||
         (c.endsClause &&
          (holds(kBe, c.before) || (holds(kDegree, c.before) && holds(kBe, c.twoBefore))))))
        return Adjective;
    if (h.past && afterHaveOrBe(c, kHaveOrBe))
        return Past;
    if (h.adjective && afterHaveOrBe(c, kBe))
        return Adjective;
    if (!h.verb && !h.past)
        return std::nullopt;
    const bool objectFollows = holds(kObjectAfter, c.after) || c.after == "between";
    const bool subjectBefore = holds(kSubjects, c.before) || holds(kHeSheIt, c.before);
    // "Let me present", "help them record": a plain verb after the object.
    if (holds(kBareVerbAfter, c.twoBefore) &&
        (c.before == "me" || c.before == "us" || c.before == "him" || c.before == "them"))
        return Verb;
    // "Do moderate exercise": do itself is the verb.
    if (c.before == "do" && c.twoBefore.empty() && h.adjective && tagOf(c).starts_with("JJ"))
        return Adjective;
    if (c.before == "please" || afterModal(c) || (holds(kVerbBefore, c.before) && c.before != "to"))
        return Verb;
    if (holds(kHeSheIt, c.before) && h.past && !h.word.ends_with('s'))
        return Past;
    if (objectFollows &&
        (c.before.empty() || c.before == "to" || holds(kVerbBefore, c.before) || subjectBefore))
        return subjectBefore ? verbOrPast(h, c) : Verb;
    return std::nullopt;
}

// Things that rip: "a tear in the tent" is a rip, "a tear in the room" a drop.
constexpr std::string_view kTornThings[] = {
    "bag",      "balloon", "canvas", "cartilage", "cloth",    "coat",     "curtain", "dress",
    "envelope", "fabric",  "film",   "flag",      "glove",    "hose",     "jacket",  "jeans",
    "ligament", "lining",  "map",    "material",  "membrane", "meniscus", "muscle",  "net",
    "page",     "pants",   "paper",  "retina",    "sail",     "screen",   "seam",    "sheet",
    "shirt",    "skirt",   "sleeve", "sock",      "tendon",   "tent",     "tire",    "trousers",
    "tyre",     "uniform", "wall",   "wrapping"};

// "a tear in my coat" is a rip, "a tear in her eye" a drop.
bool tornIn(const Heteronym& h, const WordContext& c) {
    if (h.word != "tear" || c.after != "in")
        return false;
    const bool determined = holds(kDeterminers, c.twoAfter) || c.twoAfter == "her";
    const std::string_view thing = determined ? c.threeAfter : c.twoAfter;
    return holds(kTornThings, thing) && tagOf(c).starts_with("NN");
}

// A noun or an adjective, whichever the lexicon finds likelier for the
// word ("sells content", "print invalid data"); a noun where it names
// neither, or an adjective for a word with no noun reading ("a close
// friend").
WordRole nounOrAdjective(const Heteronym& h, std::string_view allowed) {
    const std::size_t noun = allowed.find("NN");
    const std::size_t adjective = allowed.find("JJ");
    if (h.adjective && adjective < noun)
        return Adjective;
    return h.noun ? Noun : Adjective;
}

bool isVerbTag(std::string_view tag) {
    return tag.starts_with("VB") && tag != "VBG" && tag != "VBZ";
}

// What the tags of the neighbours tell where the word's own tag errs: a
// verb after a determiner ("the main suspect"), a plain verb right after
// another verb ("sells live crabs", "collects refuse"), an adjective
// after a plural subject ("the lights alternate red and green"), a verb
// after "to" ("to separate fact from opinion"). None where none holds.
std::optional<WordRole> roleByTags(const Heteronym& h, const WordContext& c) {
    const PieceTags tags = tagsOf(c);
    if (isVerbTag(tags.word) &&
        (holds(kDeterminers, c.before) ||
         (tags.before.starts_with("JJ") && holds(kDeterminers, c.twoBefore))))
        return nounOrAdjective(h, tags.allowed);
    const bool objectFollows = holds(kObjectAfter, c.after);
    const bool afterVerb = tags.before.starts_with("VB") && tags.before != "VBG" &&
                           !holds(kHaveOrBe, c.before) && !holds(kVerbBefore, c.before) &&
                           !holds(kBareVerbAfter, c.before) && !holds(kLinking, c.before);
    // Before a noun, the object's adjective ("print invalid data").
    if (afterVerb && isVerbTag(tags.word) && !objectFollows)
        return h.adjective && tags.after.starts_with("NN") ? Adjective
                                                           : nounOrAdjective(h, tags.allowed);
    // "The teacher read out the names": after one noun the present would
    // be "reads". The tagger takes "read" there for a second noun ("boy
    // read") unless an object or an adverb follows ("the river wound
    // slowly").
    const bool objectTag =
        tags.after == "DT" || tags.after == "PRP" || tags.after == "PRP$" || tags.after == "RB";
    if (h.past && (tags.word == "VBP" || tags.word == "VB" || (tags.word == "NN" && objectTag)) &&
        (tags.before == "NN" || tags.before == "NNP") && holds(kDeterminers, c.twoBefore))
        return Past;
    if (!h.verb)
        return std::nullopt;
    const bool subjectBefore = holds(kSubjects, c.before) || holds(kHeSheIt, c.before);
    if (subjectBefore && (tags.after == "CD" || tags.after == "DT" || tags.after == "PRP$"))
        return verbOrPast(h, c);
    if (tags.before == "NNS" &&
        (objectFollows ||
         (tags.word.starts_with("JJ") && h.word != "present" &&
          (tags.after == "IN" || tags.after.starts_with("JJ") || tags.after == "RB"))))
        return verbOrPast(h, c);
    if (c.before == "to" && !holds(kToPreposition, c.twoBefore) && !c.afterMoving &&
        !(c.endsClause && (tags.word.starts_with("NN") || tags.word.starts_with("JJ"))))
        return Verb;
    return std::nullopt;
}

WordRole roleOf(const Heteronym& h, const WordContext& c) {
    if (cueMatches(h, c))
        return h.cueRole;
    if (h.performed && c.afterPerforming && !holds(kVerbBefore, c.before) &&
        !holds(kSubjects, c.before))
        return h.cueRole;
    if (tornIn(h, c))
        return Verb;
    if (h.word == "tear" && holds(kTearDrops, c.after))
        return Noun;
    if (auto role = roleByGrammar(h, c))
        return *role;
    if (auto role = roleByTags(h, c))
        return *role;
    // "Polish" written with its capital inside a sentence is the language.
    if (h.other && h.word == "polish")
        return tagOf(c) == "NNP" ? Other : Verb;
    if (auto role = roleOfTag(h, tagOf(c), c))
        return *role;
    return h.usual == Verb ? verbOrPast(h, c) : h.usual;
}

std::uint8_t numberFor(const Heteronym& h, WordRole role) {
    switch (role) {
    case Verb:
        return h.verb;
    case Past:
        return h.past ? h.past : h.verb;
    case Noun:
        return h.noun ? h.noun : h.adjective;
    case Adjective:
        return h.adjective ? h.adjective : h.noun;
    case Other:
        return h.other ? h.other : h.noun;
    }
    return 0;
}

// Strings rather than characters, because the curly quotes and the guillemet take several bytes
// each.
constexpr std::string_view kClosers[] = {"\"", "'", ")", "]", "}", "\u2019", "\u201d", "\u00bb"};

// `raw` without the quotes and brackets that close it; `closed` tells
// whether a bracket was among them.
std::string_view withoutClosers(std::string_view raw, bool& closed) {
    // Goes round until a whole pass removes nothing, so closers in any order and number come off,
    // as in a word followed by a quote and then a bracket.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (std::string_view closer : kClosers) {
            // Strictly longer, so a token that is nothing but a closer is kept and the result is
            // never emptied here.
            if (raw.size() > closer.size() && raw.ends_with(closer)) {
                // Only ever set, never cleared; callers start it at false.
                closed = closed || closer == ")" || closer == "]";
                raw.remove_suffix(closer.size());
                stripped = true;
            }
        }
    }
    return raw;
}

bool endsWithAny(std::string_view raw, std::initializer_list<std::string_view> marks) {
    return std::any_of(marks.begin(), marks.end(),
                       [raw](std::string_view m) { return raw.ends_with(m); });
}

// Looks beneath closing quotes and brackets, so a full stop inside a quotation still ends the
// sentence. A bracket alone does not.
bool endsSentence(std::string_view raw) {
    bool closed = false;
    return endsWithAny(withoutClosers(raw, closed), {".", "!", "?", "\u2026"});
}

// A closing round or square bracket ends the clause even without punctuation, so the words on
// either side of it are not read as neighbours.
bool endsClause(std::string_view raw) {
    bool closed = false;
    std::string_view core = withoutClosers(raw, closed);
    return closed || endsWithAny(core, {".", ",", ";", ":", "!", "?", "\u2026", "\u2014"});
}

// A placeholder in braces or angle brackets ("{object}", "<address>") is a
// name, not running text: it opens a clause of its own.
bool opensClause(std::string_view raw) {
    return raw.starts_with("(") || raw.starts_with("[") || raw.starts_with("\u201c") ||
           raw.starts_with("\"") || raw.starts_with("{") || raw.starts_with("<");
}

// Finds the start of the sentence, then reads it to the end. The window's edges serve as sentence
// edges where no mark is found.
bool sentenceSpeaksOfPast(std::span<const std::string_view> window, std::size_t at) {
    std::size_t first = at;
    while (first > 0 && !endsSentence(window[first - 1]))
        --first;
    for (std::size_t i = first; i < window.size(); ++i) {
        // The word itself is skipped. The test stands before the end-of-sentence check so that a
        // closing "yesterday." is still counted.
        if (i != at && holds(kPastTime, heteronymKey(window[i])))
            return true;
        if (i >= at && endsSentence(window[i]))
            break;
    }
    return false;
}

// Whether one of `words` stands earlier in the sentence of window[at].
bool sentenceHasBefore(std::span<const std::string_view> window, std::size_t at, Words words) {
    // Here i is one past the next word to look at, so the word at `at` is never tested and a word
    // opening the sentence gives false.
    for (std::size_t i = at; i > 0 && !endsSentence(window[i - 1]);) {
        --i;
        if (holds(words, heteronymKey(window[i])))
            return true;
    }
    return false;
}

// Whether the sentence speaks of the past is looked at only for words with
// a past reading, and whether it was performed only for words so read: each reads
// every word of the sentence.
WordContext contextAt(std::span<const std::string_view> window, std::size_t at,
                      std::string (&keys)[5], bool hasPast, bool canBePerformed) {
    WordContext c;
    const bool opens = opensClause(window[at]);
    if (!opens && at >= 1 && !endsClause(window[at - 1])) {
        keys[0] = heteronymKey(window[at - 1]);
        c.before = keys[0];
        if (!opensClause(window[at - 1]) && at >= 2 && !endsClause(window[at - 2])) {
            keys[1] = heteronymKey(window[at - 2]);
            c.twoBefore = keys[1];
        }
    }
    c.endsClause = endsClause(window[at]);
    if (!c.endsClause && at + 1 < window.size() && !opensClause(window[at + 1])) {
        keys[2] = heteronymKey(window[at + 1]);
        c.after = keys[2];
        if (!endsClause(window[at + 1]) && at + 2 < window.size()) {
            keys[3] = heteronymKey(window[at + 2]);
            c.twoAfter = keys[3];
            if (!endsClause(window[at + 2]) && at + 3 < window.size()) {
                keys[4] = heteronymKey(window[at + 3]);
                c.threeAfter = keys[4];
            }
        }
    }
    c.speaksOfPast = hasPast && sentenceSpeaksOfPast(window, at);
    c.afterPerforming = canBePerformed && sentenceHasBefore(window, at, kPerforming);
    c.afterMoving = c.before == "to" && sentenceHasBefore(window, at, kMovingTo);
    return c;
}

std::string_view withoutTrailingPunctuation(std::string_view raw) {
    bool closed = false;
    raw = withoutClosers(raw, closed);
    // Runs after the closers are off, which brings the full stop in a quoted sentence to the end
    // where it can be removed.
    while (!raw.empty() && std::string_view(".,;:!?").find(raw.back()) != std::string_view::npos)
        raw.remove_suffix(1);
    return raw;
}

std::optional<std::string_view> readingOf(const Heteronym& h, const WordContext& context) noexcept {
    std::uint8_t number = numberFor(h, roleOf(h, context));
    if (number == 0)
        number = numberFor(h, h.usual);
    if (number == kWritten)
        for (const WrittenReading& written : kWrittenReadings)
            if (written.word == h.word)
                return written.ipa;
    if (auto ipa = lexicon::pronunciation(h.word, number))
        return ipa;
    return lexicon::find(h.word);
}

// Needs the raw spelling. It matches the single-character forms of the letter in either case, not
// an e followed by a combining accent.
bool endsWithAccentedE(std::string_view raw) {
    raw = withoutTrailingPunctuation(raw);
    return raw.ends_with("\u00e9") || raw.ends_with("\u00c9");
}

} // namespace

bool isHeteronym(std::string_view key) noexcept {
    return findHeteronym(key) != nullptr;
}

// For callers that build the context themselves: its words must be normalised as heteronymKey
// does, or the lists will not match. Empty when the key is no heteronym or the lexicon has no
// entry.
std::optional<std::string_view> pronounceInContext(std::string_view key,
                                                   const WordContext& context) noexcept {
    const Heteronym* h = findHeteronym(key);
    if (!h)
        return std::nullopt;
    return readingOf(*h, context);
}

// Trims the ends only, so "can't" and "on-air" keep the inner marks the tables spell them with. A
// key made of marks alone becomes empty. The result is a view into the argument.
std::string_view withoutEdgeMarks(std::string_view key) noexcept {
    auto edge = [](char c) { return c == '.' || c == '\'' || c == '-'; };
    while (!key.empty() && edge(key.front()))
        key.remove_prefix(1);
    while (!key.empty() && edge(key.back()))
        key.remove_suffix(1);
    return key;
}

// The one normal form for both the word and its neighbours, so that capitals and edge marks do not
// hide a match.
std::string heteronymKey(std::string_view raw) {
    std::string key;
    appendLowerKept(raw, KeptChars::KeyAlphabet, key);
    return std::string(withoutEdgeMarks(key));
}

std::optional<std::string> transcribeInContext(std::span<const std::string_view> window,
                                               std::size_t at) {
    const TranscriptionOptions options = transcriptionOptions();
    if (at >= window.size() || options.unknownWords != UnknownWords::Model || !options.useLexicon)
        return std::nullopt;
    const Heteronym* h = findHeteronym(heteronymKey(window[at]));
    if (!h)
        return std::nullopt;
    std::string keys[5];
    WordContext context = contextAt(window, at, keys, h->past != 0, h->performed);
    // The tagger's rules look three tokens away at most: three pieces on
    // either side read every sentence set and the corpus as four did, at
    // a third of the cost of the whole window.
    const std::size_t first = at > 3 ? at - 3 : 0;
    const std::size_t last = std::min(window.size(), at + 4);
    std::optional<PieceTags> tags;
    context.tagsWhenAsked = [&] {
        if (!tags)
            tags = tagsOfPiece(window.subspan(first, last - first), at - first);
        return *tags;
    };
    const auto ipa = readingOf(*h, context);
    if (!ipa)
        return std::nullopt;
    return inAccent("/" + std::string(*ipa) + "/", window[at]);
}

// Takes both forms of the word: the raw one shows the accent, and the key finds the dictionary
// entry.
std::optional<std::string_view> accentedReading(std::string_view raw, std::string_view key) {
    if (!endsWithAccentedE(raw))
        return std::nullopt;
    key = withoutEdgeMarks(key);
    // The first reading that ends in the sound of the accented letter wins. Numbers with no entry
    // are passed over rather than ending the search.
    for (int number = 1; number <= 4; ++number) {
        auto ipa = lexicon::pronunciation(key, number);
        if (ipa && ipa->ends_with("eɪ"))
            return ipa;
    }
    return std::nullopt;
}

} // namespace sivra::engine
