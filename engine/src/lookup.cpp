#include "sivra/engine/lookup.h"

#include "sivra/engine/annotate.h"
#include "sivra/engine/heteronyms.h"
#include "sivra/engine/lexicon.h"
#include "sivra/engine/unicode.h"

#include <algorithm>
#include <memory>

namespace sivra::engine {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Scripts no English text is written in.
constexpr Range kOtherScripts[] = {
    {0x3040, 0x30FF}, {0x3400, 0x9FFF}, {0xAC00, 0xD7AF},
    {0x0400, 0x04FF}, {0x0600, 0x06FF}, {0x0E00, 0x0E7F},
};

// Latin letters with diacritics (and the × and ÷ signs among them): French,
// German, Spanish… or an English text with a loanword.
constexpr Range kAccentedLatin[] = {{0x00C0, 0x024F}, {0x1E00, 0x1EFF}};

constexpr Range kCjk[] = {{0x3040, 0x30FF}, {0x3400, 0x9FFF}, {0xAC00, 0xD7AF}};

// Tells whether a character of the UTF-8 text lies in one of the ranges, both ends included. ASCII
// bytes are skipped undecoded, so a range that began below U+0080 would not be fully searched.
template <std::size_t N> bool holdsAny(std::string_view text, const Range (&ranges)[N]) noexcept {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos; // no range starts below U+00C0
            continue;
        }
        char32_t c = decodeUtf8(text, pos);
        for (const auto& range : ranges) {
            if (c >= range.first && c <= range.last)
                return true;
        }
    }
    return false;
}

// Frequent English words that are not also words of the languages written
// with accented Latin letters ("in", "was", "will", "a", "on", "he", "do",
// "so" are).
constexpr std::string_view kEnglishWords[] = {
    "about", "after", "and",   "any",    "are",  "at",    "be",   "because", "been",  "but",
    "by",    "can",   "could", "did",    "does", "for",   "from", "had",     "have",  "her",
    "his",   "how",   "into",  "is",     "it",   "its",   "just", "my",      "not",   "of",
    "our",   "over",  "she",   "should", "some", "than",  "that", "the",     "their", "them",
    "then",  "there", "these", "they",   "this", "those", "to",   "very",    "we",    "were",
    "what",  "when",  "where", "which",  "who",  "why",   "with", "would",   "you",   "your"};

struct WordCounts {
    std::size_t words = 0;
    std::size_t known = 0;   // to the pronunciation lexicon, accents aside
    std::size_t english = 0; // in kEnglishWords
};

WordCounts countWords(std::string_view text) {
    WordCounts counts;
    TokenSplitter splitter(text);
    while (auto piece = splitter.next()) {
        // Kept in a named variable because word may be a view into it for the rest of the loop
        // body.
        const std::optional<std::string> spelling = spellingOf(*piece);
        const std::string_view word = spelling ? withoutEdgeMarks(*spelling) : *piece;
        if (word.empty())
            continue;
        ++counts.words;
        // A piece without a spelling still counts as a word but can be neither known nor English,
        // so it lowers both shares in readsAsEnglish.
        if (!spelling)
            continue;
        counts.known += lexicon::find(word) ? 1 : 0;
        counts.english += std::find(std::begin(kEnglishWords), std::end(kEnglishWords), word) !=
                                  std::end(kEnglishWords)
                              ? 1
                              : 0;
    }
    return counts;
}

// An English text may hold a loanword or a name with accents ("café",
// "Müller"); a text in another language written with them rarely holds
// English function words. A word or two is English when the lexicon knows
// them; a longer text needs three in four words known and one in ten an
// English function word.
bool readsAsEnglish(std::string_view text) {
    const WordCounts c = countWords(text);
    if (c.words == 0)
        return false;
    if (c.words <= 2)
        return c.known == c.words;
    // Multiplied out to avoid the rounding of integer division. Of 10 words, 8 known pass (32 >=
    // 30) and 7 do not (28 < 30); one function word is then enough (10 >= 10).
    return c.known * 4 >= c.words * 3 && c.english * 10 >= c.words;
}

// A translation counts as given when it succeeded and its text is not empty.
bool isGiven(const Translation& t) {
    return t && !t->empty();
}

// A step that answered with nothing failed as surely as one that answered
// with an error.
TranslationFailure failureOf(const Translation& t) {
    // Call this for a step already judged to have failed: a successful answer is turned into
    // NoTranslation whatever its text.
    return t ? TranslationFailure{TranslationFailureKind::NoTranslation} : t.failure();
}

} // namespace

std::string_view failureKindName(TranslationFailureKind kind) noexcept {
    switch (kind) {
    case TranslationFailureKind::NotSetUp:
        return "notSetUp";
    case TranslationFailureKind::MissingField:
        return "missingField";
    case TranslationFailureKind::KeyringUnreachable:
        return "keyringUnreachable";
    case TranslationFailureKind::BadAddress:
        return "badAddress";
    case TranslationFailureKind::Unreachable:
        return "unreachable";
    case TranslationFailureKind::TimedOut:
        return "timedOut";
    case TranslationFailureKind::Tls:
        return "tls";
    case TranslationFailureKind::HttpStatus:
        return "httpStatus";
    case TranslationFailureKind::UnreadableAnswer:
        return "unreadableAnswer";
    case TranslationFailureKind::NoTranslation:
        return "noTranslation";
    case TranslationFailureKind::ServiceSaid:
        return "serviceSaid";
    case TranslationFailureKind::BadKey:
        return "badKey";
    case TranslationFailureKind::QuotaUsed:
        return "quotaUsed";
    case TranslationFailureKind::RateLimited:
        return "rateLimited";
    case TranslationFailureKind::TextTooLong:
        return "textTooLong";
    case TranslationFailureKind::ServiceDown:
        return "serviceDown";
    case TranslationFailureKind::UnsupportedLanguage:
        return "unsupportedLanguage";
    case TranslationFailureKind::AccessDenied:
        return "accessDenied";
    case TranslationFailureKind::Superseded:
        return "superseded";
    case TranslationFailureKind::Other:
        break;
    }
    return "other";
}

bool isBlankText(std::string_view text) noexcept {
    return trimSeparators(text).empty();
}

// A character of another script decides at once, even in a mostly English text. Accented Latin
// merely raises the question, and the word counts settle it. Text with neither, such as plain
// ASCII German, is taken as English and not translated.
bool needsEnglish(std::string_view text) {
    if (holdsAny(text, kOtherScripts))
        return true;
    return holdsAny(text, kAccentedLatin) && !readsAsEnglish(text);
}

bool hasCjk(std::string_view text) noexcept {
    return holdsAny(text, kCjk);
}

// Asks for English and, if the answer still holds CJK characters, asks once more with the stricter
// target. There are at most two requests, and done is called once, with a null translation for
// blank text.
void translateToEnglish(const TranslateFunction& translate, const std::string& text,
                        TranslationCallback done) {
    if (isBlankText(text)) {
        done(std::nullopt);
        return;
    }
    // The callback holds its own copies of the function and the text, since it may run after this
    // call has returned and the caller's references are gone.
    translate(text, std::string(kTargetEnglish),
              [translate, text, done = std::move(done)](Translation first) {
                  if (!isGiven(first) || !hasCjk(*first)) {
                      done(std::move(first));
                      return;
                  }
                  translate(
                      text, std::string(kTargetEnglishStrict), [first, done](Translation second) {
                          // The second answer wins if it has text and no CJK; otherwise the first
                          // is kept, since a partly translated text is better than a failure.
                          done(isGiven(second) && !hasCjk(*second) ? std::move(second) : first);
                      });
              });
}

void translateToChinese(const TranslateFunction& translate, const std::string& text,
                        TranslationCallback done) {
    if (isBlankText(text)) {
        done(std::nullopt);
        return;
    }
    translate(text, std::string(kTargetChinese), std::move(done));
}

// Delivers the words in a single call, already marked complete.
void annotateAtOnce(const std::string& text, WordsDone done) {
    done(annotateText(text), true);
}

void lookupText(TranslateFunction translate, std::string_view text, LookupCallback done,
                WordsCallback wordsReady, AnnotateFunction annotate) {
    // Shared by the callbacks below, so it lives until the last of them is gone, even after
    // lookupText returns.
    auto result = std::make_shared<LookupResult>();
    result->sourceText = std::string(trimSeparators(text));
    result->englishText = result->sourceText;

    // The words and the Chinese come in either order; the result is done
    // when both have.
    auto annotateAndTranslate = [translate, result, done, wordsReady,
                                 annotate = std::move(annotate)]() {
        // Counts the two answers still due. It is a plain int, so the callbacks must not run at
        // the same time. When both answer at once it goes from 2 to 1 after the words and to 0
        // after the Chinese.
        auto waiting = std::make_shared<int>(2);
        auto arrived = [result, done, waiting] {
            if (--*waiting == 0)
                done(std::move(*result));
        };
        // An annotator may deliver words several times, each list replacing the one before. It
        // must pass complete as true exactly once: without it done is never called, and a second
        // time would throw the count off.
        annotate(result->englishText,
                 [result, wordsReady, arrived](std::vector<WordToken> words, bool complete) {
                     result->words = std::move(words);
                     // Comes before arrived(), which may move the result away and leave nothing to
                     // show.
                     if (wordsReady)
                         wordsReady(*result);
                     if (complete)
                         arrived();
                 });
        // Nothing to translate asks nothing and fails nothing.
        if (isBlankText(result->englishText)) {
            // Stands in for the Chinese answer, so the count still reaches zero.
            arrived();
            return;
        }
        translateToChinese(translate, result->englishText, [result, arrived](Translation chinese) {
            if (chinese)
                result->translation = std::move(*chinese);
            else
                result->translationFailure = chinese.failure();
            arrived();
        });
    };

    if (!needsEnglish(result->sourceText)) {
        annotateAndTranslate();
        return;
    }
    translateToEnglish(translate, result->sourceText,
                       [result, annotateAndTranslate, done, wordsReady](Translation english) {
                           // Without English there is nothing to annotate or translate further.
                           // Both callbacks still run, so a caller waiting for words is not left
                           // waiting; englishText remains the source text.
                           if (!english || isBlankText(*english)) {
                               result->englishFailure = failureOf(english);
                               if (wordsReady)
                                   wordsReady(*result);
                               done(std::move(*result));
                               return;
                           }
                           // Set only on this path, so its presence tells that englishText is a
                           // translation and not what the user gave.
                           result->translatedFrom = result->sourceText;
                           result->englishText = std::string(trimSeparators(*english));
                           annotateAndTranslate();
                       });
}

} // namespace sivra::engine
