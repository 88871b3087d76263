#include "glossary_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace sivra::glossgen {
namespace {

using engine::PartOfSpeech;

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + separator.size();
    }
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::string_view line : split(text, "\n"))
        if (!line.empty())
            out.push_back(line);
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

std::string trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" ");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" ");
    return std::string(text.substr(first, last - first + 1));
}

// ---------------------------------------------------------------------------
// Parts of speech

std::optional<PartOfSpeech> fromPennTag(std::string_view tag) {
    if (tag.starts_with("NN"))
        return PartOfSpeech::Noun;
    if (tag.starts_with("VB"))
        return PartOfSpeech::Verb;
    if (tag.starts_with("JJ"))
        return PartOfSpeech::Adjective;
    if (tag.starts_with("RB"))
        return PartOfSpeech::Adverb;
    if (tag == "PRP" || tag == "PRP$" || tag == "WP" || tag == "WP$" || tag == "EX")
        return PartOfSpeech::Pronoun;
    if (tag == "IN" || tag == "TO")
        return PartOfSpeech::Preposition;
    if (tag == "CC")
        return PartOfSpeech::Conjunction;
    if (tag == "UH")
        return PartOfSpeech::Interjection;
    if (tag == "CD")
        return PartOfSpeech::Numeral;
    if (tag == "DT" || tag == "PDT" || tag == "WDT")
        return PartOfSpeech::Determiner;
    if (tag == "MD")
        return PartOfSpeech::Auxiliary;
    return std::nullopt;
}

// jieba's tags (ICTCLAS): n… nouns, v… verbs, a adjectives, d adverbs …
std::optional<PartOfSpeech> fromJiebaTag(std::string_view tag) {
    if (tag.empty())
        return std::nullopt;
    switch (tag[0]) {
    case 'n':
    case 'q':
    case 's':
    case 'f':
        return PartOfSpeech::Noun;
    case 'v':
        return tag == "vn" ? PartOfSpeech::Noun : PartOfSpeech::Verb;
    case 'a':
    case 'b':
    case 'z':
        return tag == "ad" ? PartOfSpeech::Adverb : PartOfSpeech::Adjective;
    case 'd':
        return PartOfSpeech::Adverb;
    case 'r':
        return PartOfSpeech::Pronoun;
    case 'p':
        return PartOfSpeech::Preposition;
    case 'c':
        return PartOfSpeech::Conjunction;
    case 'e':
    case 'y':
    case 'o':
        return PartOfSpeech::Interjection;
    case 'm':
        return PartOfSpeech::Numeral;
    default:
        return std::nullopt;
    }
}

using EnglishTags = std::unordered_map<std::string, std::vector<PartOfSpeech>>;

// lexicon.light = A_NN_JJ_RB_VB_VBP;  lexicon[ 'it\'s' ] = A_PRP_VBZ;
EnglishTags readEnglishTags(std::string_view lexicon) {
    static const std::regex dotted(R"(^lexicon\.([a-z]+) = A_(\S+);\s*$)");
    static const std::regex bracketed(R"(^lexicon\[ ?'([a-z]+)' ?\] ?= A_(\S+);\s*$)");
    EnglishTags tags;
    for (std::string_view line : lines(lexicon)) {
        const std::string text(line);
        std::smatch m;
        if (!std::regex_match(text, m, dotted) && !std::regex_match(text, m, bracketed))
            continue;
        std::vector<PartOfSpeech>& parts = tags[m[1].str()];
        const std::string names = m[2].str();
        for (std::string_view tag : split(names, "_"))
            if (auto part = fromPennTag(tag);
                part && std::find(parts.begin(), parts.end(), *part) == parts.end())
                parts.push_back(*part);
    }
    return tags;
}

struct ChineseWord {
    double count = 0;
    std::optional<PartOfSpeech> partOfSpeech;
    bool rareTag = false; // a name or a rare morpheme in jieba's tags
};

std::unordered_map<std::string, ChineseWord> readChineseWords(std::string_view text) {
    std::unordered_map<std::string, ChineseWord> words;
    for (std::string_view line : lines(text)) {
        const auto fields = split(line, "\t");
        if (fields.size() < 2)
            continue;
        ChineseWord word;
        word.count = std::strtod(std::string(fields[1]).c_str(), nullptr);
        if (fields.size() > 2) {
            word.partOfSpeech = fromJiebaTag(fields[2]);
            // "zg" marks bound morphemes; the common ones ("反") are kept.
            word.rareTag = fields[2] == "nr" || fields[2] == "nrt" ||
                           (fields[2] == "zg" && word.count < 10000);
        }
        words[std::string(fields[0])] = word;
    }
    return words;
}

// ---------------------------------------------------------------------------
// Senses

// Senses that point elsewhere instead of meaning something.
bool isReference(std::string_view sense) {
    static constexpr std::string_view kStarts[] = {
        "surname ",  "variant of",        "old variant of",   "see ",
        "abbr. for", "abbr. of",          "abbr. to",         "also written",
        "used in ",  "Taiwan pr.",        "also pr.",         "erhua variant",
        "(used in",  "(in names)",        "classifier for",   "CL:",
        "(onom.)",   "(archaic) variant", "Japanese variant", "old name"};
    for (std::string_view start : kStarts)
        if (sense.starts_with(start))
            return true;
    return false;
}

// Registers a learner rarely needs: a sense in one of them ranks far lower.
bool isRareRegister(std::string_view sense) {
    static constexpr std::string_view kMarks[] = {
        "(literary)",       "(archaic)", "(old)",       "(classical)", "(dialect)",  "(Tw)",
        "(Cantonese)",      "(vulgar)",  "(derog.)",    "(Buddhism)",  "(TCM)",      "(old usage)",
        "(Internet slang)", "(slang)",   "(euphemism)", "(loanword)",  "(honorific)"};
    for (std::string_view mark : kMarks)
        if (sense.find(mark) != std::string_view::npos)
            return true;
    return false;
}

// A gloss without its notes: "(of weight)", "[dao4]", "CL:道[dao4]".
std::string withoutNotes(std::string_view text) {
    std::string out;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[')
            ++depth;
        else if (c == ')' || c == ']')
            depth = std::max(0, depth - 1);
        else if (depth == 0)
            out += c;
    }
    return out;
}

bool isPlainEnglish(std::string_view text) {
    bool letter = false;
    for (const char c : text) {
        if (c >= 'a' && c <= 'z')
            letter = true;
        else if (!(c == ' ' || c == '-' || c == '\''))
            return false;
    }
    return letter;
}

// The headword a gloss names ("to look after sb" → "look after"), and
// whether it named a verb; none for a gloss no reader would look up.
struct Named {
    std::string headword;
    bool verb = false;
    bool proper = false;    // written with a capital: a name ("Bill", "Japan")
    bool qualified = false; // a note narrows it ("(math.) series", "cup (bra size)")
};

std::optional<Named> headwordOf(std::string_view alternative, const EnglishTags& english) {
    const std::string written = trim(withoutNotes(alternative));
    std::string text = lower(written);
    while (!text.empty() && std::string_view(".,!?:").find(text.back()) != std::string::npos)
        text.pop_back();
    Named named;
    if (text.starts_with("to ")) {
        named.verb = true;
        text.erase(0, 3);
    }
    for (std::string_view article : {"a ", "an ", "the "})
        if (!named.verb && text.starts_with(article))
            text.erase(0, article.size());
    std::vector<std::string> words;
    std::stringstream stream(text);
    for (std::string word; stream >> word;)
        if (word != "sb" && word != "sth" && word != "sb's" && word != "sth's" && word != "etc")
            words.push_back(word);
    if (words.empty() || words.size() > 3)
        return std::nullopt;
    // "(to beat etc) to death": a "to" before a word that is no verb makes
    // no verb's headword.
    if (named.verb) {
        const auto tags = english.find(words.front());
        if (tags != english.end() && std::find(tags->second.begin(), tags->second.end(),
                                               PartOfSpeech::Verb) == tags->second.end())
            return std::nullopt;
    }
    named.proper = !written.empty() && written[0] >= 'A' && written[0] <= 'Z' && written != "I";
    const std::string notes(alternative);
    named.qualified =
        notes.find('(') != std::string::npos && notes.find("(CL:") == std::string::npos;
    for (const std::string& word : words)
        named.headword += (named.headword.empty() ? "" : " ") + word;
    if (named.headword.size() > 40 || !isPlainEnglish(named.headword))
        return std::nullopt;
    return named;
}

std::size_t codePoints(std::string_view text) {
    return std::size_t(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool isChineseOnly(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
}

// Scores of the words written for the glossary start here; the dictionary's
// stay well below.
constexpr double kSupplementScore = 50.0;

struct Candidate {
    std::string chinese;
    std::string gloss;
    PartOfSpeech partOfSpeech;
    double score;
};

bool isFunctionWord(PartOfSpeech part) {
    return part != PartOfSpeech::Noun && part != PartOfSpeech::Verb &&
           part != PartOfSpeech::Adjective && part != PartOfSpeech::Adverb;
}

// What one alternative of a sense is: the others in the sense vote where
// its own word could be several ("light; ray" is a noun), then the Chinese
// word's own tag ("轻" is an adjective), then the English word's first.
PartOfSpeech partOfSpeechOf(const Named& named, bool measured,
                            const std::vector<std::vector<PartOfSpeech>>& siblings,
                            std::optional<PartOfSpeech> chinese, const EnglishTags& english) {
    if (named.verb)
        return PartOfSpeech::Verb;
    if (measured)
        return PartOfSpeech::Noun;
    std::vector<PartOfSpeech> choices;
    if (const auto found = english.find(named.headword); found != english.end())
        for (PartOfSpeech part : found->second)
            if (part != PartOfSpeech::Verb || found->second.size() == 1)
                choices.push_back(part);
    // A word the English lexicon lacks is a noun, an adjective or an
    // adverb as the Chinese word is; "Japan" is no conjunction for 和.
    if (choices.empty())
        return chinese && (*chinese == PartOfSpeech::Adjective || *chinese == PartOfSpeech::Adverb)
                   ? *chinese
                   : PartOfSpeech::Noun;
    if (choices.size() == 1)
        return choices.front();
    PartOfSpeech best = choices.front();
    int bestVotes = 0;
    for (PartOfSpeech choice : choices) {
        int votes = 0;
        for (const auto& sibling : siblings)
            votes += std::find(sibling.begin(), sibling.end(), choice) != sibling.end();
        if (votes > bestVotes) {
            best = choice;
            bestVotes = votes;
        }
    }
    if (bestVotes > 0)
        return best;
    // jieba tags a word by its commonest use, which for "对" (right) is the
    // preposition: only a content word's tag decides.
    if (chinese && !isFunctionWord(*chinese) &&
        std::find(choices.begin(), choices.end(), *chinese) != choices.end())
        return *chinese;
    return choices.front();
}

struct Position {
    std::size_t sense, senseCount, alternative, alternativeCount;
};

// Higher for a common Chinese word, an early sense and an early synonym; a
// gloss that is a sense's only word is the entry's own meaning.
double scoreOf(const ChineseWord& word, bool known, std::string_view chinese, PartOfSpeech part,
               const Position& at, bool rare, bool bound, const Named& named) {
    // A character's count holds every word it is a part of, so it weighs
    // less than a word's.
    const double weight = codePoints(chinese) == 1 ? 1.2 : 1.5;
    double score = weight * std::log10(word.count + 1.0);
    // A name ("Bill" for bills) or a narrowed sense ("cup (bra size)")
    // gives way to the plain one.
    if (named.proper)
        score -= 3.0;
    if (named.qualified)
        score -= 2.0;
    // A function word's count says nothing of its rare literary senses
    // ("以": to use, "于": to go).
    if (word.partOfSpeech && *word.partOfSpeech != part) {
        // A character of several readings is counted for all of them: "强"
        // is counted as the adjective, not as qiǎng, to force.
        const bool contentToContent = !isFunctionWord(*word.partOfSpeech) && !isFunctionWord(part);
        if (!contentToContent && (part == PartOfSpeech::Verb || part == PartOfSpeech::Noun))
            score -= 4.5;
        else if (contentToContent && codePoints(chinese) == 1)
            score -= 1.5;
        else
            score -= 0.5;
    }
    score -= 1.0 * double(at.sense) + 0.7 * double(at.alternative);
    if (at.alternativeCount == 1)
        score += at.sense == 0 ? 1.5 : 0.5;
    // The entry means this and nothing else ("较好": better).
    if (at.senseCount == 1)
        score += at.alternativeCount == 1 ? 3.0 : 1.0;
    if (rare)
        score -= 3.0;
    if (bound)
        score -= 1.0;
    if (codePoints(chinese) >= 4)
        score -= 0.5;
    // A character alone is often a bound or literary form of the word
    // ("佸" to meet); the commonest ("书", "水", "好") are words of their own.
    constexpr double kCommonCharacter = 5000;
    constexpr double kRareWord = 10; // jieba met it a handful of times
    if (word.count < kRareWord && known)
        score -= 2.0;
    if (codePoints(chinese) == 1 && word.count < kCommonCharacter)
        score -= 1.0;
    return score;
}

using Candidates = std::map<std::string, std::vector<Candidate>>;

void invertEntry(std::string_view chinese, std::string_view senseList,
                 const std::unordered_map<std::string, ChineseWord>& chineseWords,
                 const EnglishTags& english, Candidates& out) {
    if (!isChineseOnly(chinese) || codePoints(chinese) > 6)
        return;
    const auto known = chineseWords.find(std::string(chinese));
    const ChineseWord word = known == chineseWords.end() ? ChineseWord{} : known->second;
    // A character jieba hardly counts, or counts as a name, is no word a
    // learner needs ("溍" for water, the surname "臧" for good).
    constexpr double kRareCharacter = 200;
    if (codePoints(chinese) == 1 && (word.count < kRareCharacter || word.rareTag))
        return;
    const std::vector<std::string_view> senses = split(senseList, "/");
    for (std::size_t s = 0; s < senses.size(); ++s) {
        const std::string_view sense = senses[s];
        if (sense.empty() || isReference(sense))
            continue;
        const bool measured = sense.find("CL:") != std::string_view::npos;
        const std::string gloss = trim(withoutNotes(sense));
        const std::vector<std::string_view> alternatives = split(sense, "; ");
        std::vector<std::optional<Named>> named;
        std::vector<std::vector<PartOfSpeech>> tags;
        for (std::string_view alternative : alternatives) {
            named.push_back(headwordOf(alternative, english));
            const auto found = named.back() ? english.find(named.back()->headword) : english.end();
            tags.push_back(found == english.end() ? std::vector<PartOfSpeech>{} : found->second);
        }
        for (std::size_t a = 0; a < alternatives.size(); ++a) {
            if (!named[a])
                continue;
            auto siblings = tags;
            siblings.erase(siblings.begin() + long(a));
            Candidate candidate;
            candidate.chinese = std::string(chinese);
            candidate.gloss = gloss.substr(0, 120);
            candidate.partOfSpeech =
                partOfSpeechOf(*named[a], measured, siblings, word.partOfSpeech, english);
            candidate.score =
                scoreOf(word, known != chineseWords.end(), chinese, candidate.partOfSpeech,
                        {s, senses.size(), a, alternatives.size()}, isRareRegister(sense),
                        sense.find("(bound form)") != std::string_view::npos, *named[a]);
            if (const char* trace = std::getenv("SIVRA_GLOSSGEN_TRACE");
                trace && named[a]->headword == trace)
                std::fprintf(stderr, "%s\t%s\tpos %d\tscore %.2f\t%s\n", trace,
                             candidate.chinese.c_str(), int(candidate.partOfSpeech),
                             candidate.score, std::string(sense).c_str());
            out[named[a]->headword].push_back(std::move(candidate));
        }
    }
}

std::optional<PartOfSpeech> fromShortName(std::string_view name) {
    static constexpr std::pair<std::string_view, PartOfSpeech> kNames[] = {
        {"n", PartOfSpeech::Noun},           {"v", PartOfSpeech::Verb},
        {"adj", PartOfSpeech::Adjective},    {"adv", PartOfSpeech::Adverb},
        {"pron", PartOfSpeech::Pronoun},     {"prep", PartOfSpeech::Preposition},
        {"conj", PartOfSpeech::Conjunction}, {"int", PartOfSpeech::Interjection},
        {"num", PartOfSpeech::Numeral},      {"det", PartOfSpeech::Determiner},
        {"aux", PartOfSpeech::Auxiliary}};
    for (const auto& [shortName, part] : kNames)
        if (shortName == name)
            return part;
    return std::nullopt;
}

// Words written for the glossary rank above anything the dictionary says.
void addSupplement(std::string_view text, Candidates& out) {
    constexpr double kAboveAll = kSupplementScore + 10;
    for (std::string_view line : lines(text)) {
        const auto fields = split(line, "\t");
        if (line.starts_with('#') || fields.size() != 3)
            continue;
        const auto part = fromShortName(fields[1]);
        if (!part)
            continue;
        const auto words = split(fields[2], "\uff1b"); // ；
        for (std::size_t i = 0; i < words.size(); ++i)
            out[std::string(fields[0])].push_back(
                {std::string(words[i]), {}, *part, kAboveAll - double(i)});
    }
}

// The best few, grouped by part of speech in the order their best stands.
std::vector<Sense> chosenSenses(std::vector<Candidate> candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    // Far below the dictionary's best is noise; the words written for the
    // glossary come first and leave the dictionary's other senses be.
    constexpr double kSpread = 3.5;
    const auto dictionary =
        std::find_if(candidates.begin(), candidates.end(),
                     [](const Candidate& c) { return c.score < kSupplementScore; });
    const double floor = dictionary == candidates.end() ? 0 : dictionary->score - kSpread;
    std::vector<Candidate> kept;
    std::map<PartOfSpeech, std::size_t> perPart;
    std::set<std::pair<std::string, PartOfSpeech>> seen;
    for (const Candidate& c : candidates) {
        if (kept.size() == kMaxSenses || c.score < floor)
            break;
        if (!seen.insert({c.chinese, c.partOfSpeech}).second ||
            perPart[c.partOfSpeech] == kMaxSensesOfOnePart)
            continue;
        ++perPart[c.partOfSpeech];
        kept.push_back(c);
    }
    std::vector<PartOfSpeech> order;
    for (const Candidate& c : kept)
        if (std::find(order.begin(), order.end(), c.partOfSpeech) == order.end())
            order.push_back(c.partOfSpeech);
    std::vector<Sense> senses;
    for (PartOfSpeech part : order)
        for (const Candidate& c : kept)
            if (c.partOfSpeech == part)
                senses.push_back(
                    {c.chinese, c.gloss, c.partOfSpeech, c.score, c.score >= kSupplementScore});
    return senses;
}

void readForms(std::string_view exc, PartOfSpeech part, const std::set<std::string>& headwords,
               std::vector<Form>& out) {
    for (std::string_view line : lines(exc)) {
        const auto fields = split(line, " ");
        for (std::size_t i = 1; i < fields.size(); ++i) {
            std::string form = std::string(fields[0]), lemma = std::string(fields[i]);
            std::replace(form.begin(), form.end(), '_', ' ');
            std::replace(lemma.begin(), lemma.end(), '_', ' ');
            if (!lemma.empty() && form != lemma && headwords.count(lemma))
                out.push_back({form, lemma, part});
        }
    }
}

// ---------------------------------------------------------------------------
// Output

class TextBlob {
public:
    std::uint32_t offsetOf(const std::string& text) {
        const auto [at, added] = m_offsets.emplace(text, std::uint32_t(m_text.size()));
        if (added)
            m_text += text;
        return at->second;
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    std::unordered_map<std::string, std::uint32_t> m_offsets;
};

// The blob as a C++ literal in lines, with every byte outside printable
// ASCII written in octal.
std::string literalLines(const std::string& text) {
    std::string out = "    \"";
    std::size_t column = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\' && c != '?') {
            out += c;
            ++column;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
            out += escaped;
            column += 4;
        }
        if (column >= 96) {
            out += "\"\n    \"";
            column = 0;
        }
    }
    return out + "\"";
}

// A sense's score in a byte: what a form's senses and its base's are
// ranked by when both are shown.
int strengthOf(const Sense& sense) {
    if (sense.written)
        return 255;
    return std::clamp(int(std::lround((sense.score + 10.0) * 8.0)), 0, 254);
}

std::string shortText(const std::string& text) {
    // Lengths are one byte; a gloss is cut on a character boundary.
    std::size_t length = std::min<std::size_t>(text.size(), 255);
    while (length > 0 && length < text.size() && (text[length] & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

} // namespace

std::size_t Glossary::senseCount() const {
    std::size_t count = 0;
    for (const Headword& h : headwords)
        count += h.senses.size();
    return count;
}

Glossary buildGlossary(const Sources& sources) {
    const auto chineseWords = readChineseWords(sources.chineseWords);
    const EnglishTags english = readEnglishTags(sources.englishTags);
    Candidates candidates;
    for (std::string_view line : lines(sources.cedict)) {
        const auto fields = split(line, "\t");
        if (fields.size() == 3)
            invertEntry(fields[0], fields[2], chineseWords, english, candidates);
    }
    addSupplement(sources.supplement, candidates);
    Glossary glossary;
    std::set<std::string> headwords;
    for (auto& [word, list] : candidates) {
        glossary.headwords.push_back({word, chosenSenses(std::move(list))});
        headwords.insert(word);
    }
    readForms(sources.nounForms, PartOfSpeech::Noun, headwords, glossary.forms);
    readForms(sources.verbForms, PartOfSpeech::Verb, headwords, glossary.forms);
    readForms(sources.adjectiveForms, PartOfSpeech::Adjective, headwords, glossary.forms);
    readForms(sources.adverbForms, PartOfSpeech::Adverb, headwords, glossary.forms);
    std::sort(glossary.forms.begin(), glossary.forms.end(), [](const Form& a, const Form& b) {
        return std::tie(a.form, a.partOfSpeech, a.lemma) <
               std::tie(b.form, b.partOfSpeech, b.lemma);
    });
    return glossary;
}

std::string tablesSource(const Glossary& glossary) {
    TextBlob blob;
    std::ostringstream headwords, senses, forms;
    std::uint32_t sense = 0;
    for (const Headword& h : glossary.headwords) {
        const std::string key = shortText(h.word);
        headwords << "    {" << blob.offsetOf(key) << ", " << sense << ", " << key.size() << ", "
                  << h.senses.size() << "},\n";
        for (const Sense& s : h.senses) {
            const std::string chinese = shortText(s.chinese), gloss = shortText(s.gloss);
            senses << "    {" << blob.offsetOf(chinese) << ", " << blob.offsetOf(gloss) << ", "
                   << chinese.size() << ", " << gloss.size() << ", " << int(s.partOfSpeech) << ", "
                   << strengthOf(s) << "},\n";
            ++sense;
        }
    }
    for (const Form& f : glossary.forms)
        forms << "    {" << blob.offsetOf(f.form) << ", " << blob.offsetOf(f.lemma) << ", "
              << f.form.size() << ", " << f.lemma.size() << ", " << int(f.partOfSpeech) << "},\n";
    std::ostringstream out;
    out << "// Generated by sivra-glossgen from CC-CEDICT, jieba's dictionary, wink-lexicon\n"
           "// and WordNet's exception lists. Do not edit.\n"
           "#include \"sivra/engine/glossary_format.h\"\n\n"
           "namespace sivra::engine::generated {\n\n"
        << "const char kGlossaryText[] =\n"
        << literalLines(blob.text()) << ";\n\n"
        << "const GlossaryHeadwordRecord kGlossaryHeadwords[] = {\n"
        << headwords.str() << "};\n"
        << "const std::size_t kGlossaryHeadwordCount = " << glossary.headwords.size() << ";\n\n"
        << "const GlossarySenseRecord kGlossarySenses[] = {\n"
        << senses.str() << "};\n"
        << "const std::size_t kGlossarySenseCount = " << sense << ";\n\n"
        << "const GlossaryFormRecord kGlossaryForms[] = {\n"
        << (glossary.forms.empty() ? "    {0, 0, 0, 0, 0},\n" : forms.str()) << "};\n"
        << "const std::size_t kGlossaryFormCount = " << glossary.forms.size() << ";\n\n"
        << "} // namespace sivra::engine::generated\n";
    return out.str();
}

} // namespace sivra::glossgen
