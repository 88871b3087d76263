#pragma once

#include "sivra/engine/annotate.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sivra::engine {

// Why a translation step gave no text. The kind decides what the user is
// told; the detail is the service's or the system's own words, for the
// command line and for a cause no kind names.
enum class TranslationFailureKind {
    Other,              // the detail says it
    NotSetUp,           // no translation service is chosen
    MissingField,       // a setting the service needs is empty; the detail names it
    KeyringUnreachable, // the key is kept in a keyring that does not answer now
    BadAddress,         // the service's address or key cannot be used
    Unreachable,        // no answer from the service (no network, refused redirect)
    TimedOut,
    Tls,                 // no secure connection
    HttpStatus,          // `status` holds the number
    UnreadableAnswer,    // the answer broke off or could not be read
    NoTranslation,       // the answer held none
    ServiceSaid,         // the service's own message, in the detail
    BadKey,              // the key, the app id or the signature is wrong
    QuotaUsed,           // the free allowance or the balance is used up
    RateLimited,         // too many requests for now
    TextTooLong,         // more text than one request may carry
    ServiceDown,         // the service is failing or closed
    UnsupportedLanguage, // the service does not translate between these languages
    AccessDenied,        // the account may not use the service (not opened, address refused)
    Superseded,          // a newer text took the service's turn
};

struct TranslationFailure {
    TranslationFailureKind kind = TranslationFailureKind::Other;
    std::string detail{};
    int status = 0; // the HTTP status, for HttpStatus
    // The service's own error code, where it gave one ("54001"): shown in
    // brackets after the cause, so a user can look it up or report it.
    std::string code{};

    bool operator==(const TranslationFailure&) const = default;
};

// The kind's name in the command line's JSON ("quotaUsed", "httpStatus").
std::string_view failureKindName(TranslationFailureKind kind) noexcept;

struct LookupResult {
    std::string sourceText;                    // the input, trimmed
    std::string englishText;                   // what was annotated
    std::optional<std::string> translatedFrom; // sourceText, when englishText is a translation
    std::vector<WordToken> words;
    std::optional<std::string> translation; // Simplified Chinese, as the service gave it
    // The text needed English and the step failed: englishText is the
    // source, nothing is annotated and no Chinese is asked for (the source
    // is not English, so its words have no English reading, and a Chinese
    // answer to Chinese text would pass for a translation).
    std::optional<TranslationFailure> englishFailure{};
    // The Chinese step failed; set exactly when it was asked and gave no text.
    std::optional<TranslationFailure> translationFailure{};

    bool operator==(const LookupResult&) const = default;
};

// One translation step's outcome: its text, or why there is none.
class Translation {
public:
    Translation() : m_failure(TranslationFailure{}) {}
    Translation(std::string text) : m_text(std::move(text)) {}
    Translation(const char* text) : m_text(std::string(text)) {}
    Translation(TranslationFailure why) : m_failure(std::move(why)) {}
    // A failure whose cause nobody knows.
    Translation(std::nullopt_t) : m_failure(TranslationFailure{}) {}

    bool has_value() const noexcept { return m_text.has_value(); }
    explicit operator bool() const noexcept { return has_value(); }
    const std::string& operator*() const& { return *m_text; }
    std::string&& operator*() && { return std::move(*m_text); }
    const std::string* operator->() const { return &*m_text; }
    // Why there is no text; only when has_value() is false.
    const TranslationFailure& failure() const { return *m_failure; }

private:
    std::optional<std::string> m_text;
    std::optional<TranslationFailure> m_failure;
};
using TranslationCallback = std::function<void(Translation)>;

// The translation service as the pipeline sees it: translate `text` into the
// language that `target` describes in English words, then call `done` once
// with the translation, or with why there is none. `done` may run later on
// the caller's event loop; the pipeline never blocks waiting for it.
using TranslateFunction = std::function<void(const std::string& text, const std::string& target,
                                             TranslationCallback done)>;

// The most text one lookup takes, from any source (selection, file, image):
// a longer text is cut there, at white space (truncateAtWhiteSpace). Its
// start is what anyone reads, and the rest would hold the popup and its
// memory for nothing.
inline constexpr std::size_t kMaxLookupTextBytes = 1024 * 1024;

inline constexpr std::string_view kTargetEnglish = "English";
inline constexpr std::string_view kTargetEnglishStrict =
    "English (translate every word, leave no original characters)";
inline constexpr std::string_view kTargetChinese = "Simplified Chinese";

// Whether nothing but separators is left once the text is trimmed the way
// every lookup trims it; the one test of blank text wherever text enters.
bool isBlankText(std::string_view text) noexcept;

// Whether `text` goes to English before it is annotated: it holds kana,
// CJK ideographs, Hangul, Cyrillic, Arabic or Thai, or Latin letters with
// diacritics in a text that does not read as English (most of its words
// unknown to the English lexicon, or none of its function words: "Je suis
// allé à la gare" does, "Her résumé was impressive" does not).
bool needsEnglish(std::string_view text);

// Kana, CJK ideographs (Extension A included) and Hangul syllables.
bool hasCjk(std::string_view text) noexcept;

// English for `text`, retried once with a stricter target when the first
// answer still holds CJK characters. None for blank text, without a request.
void translateToEnglish(const TranslateFunction& translate, const std::string& text,
                        TranslationCallback done);

// Simplified Chinese for `text`; none for blank text, without a request.
void translateToChinese(const TranslateFunction& translate, const std::string& text,
                        TranslationCallback done);

using LookupCallback = std::function<void(LookupResult)>;
// The result as far as the words go: the English text and its words (a
// first part of them, or all).
using WordsCallback = std::function<void(const LookupResult& words)>;

// The words of a text: `complete` false for a first part (the start of the
// text, enough to fill a screen), true, once, for them all.
using WordsDone = std::function<void(std::vector<WordToken> words, bool complete)>;
// Annotates a text and hands the words to `done`, at once or later on the
// caller's event loop (a caller with a long text may show its start first and
// annotate the rest elsewhere).
using AnnotateFunction = std::function<void(const std::string& text, WordsDone done)>;

// annotateText, at once.
void annotateAtOnce(const std::string& text, WordsDone done);

// The whole lookup: optional translation into English, annotation, Chinese
// translation. The English is asked for first; then the words are annotated
// (by `annotate`) while the Chinese is asked for. A failed step travels in
// the result (englishFailure, translationFailure), so `done` always receives
// a result, once it has both the words and the Chinese answer. `wordsReady`, when given, runs as
// soon as words are annotated (for a first part, then for all): they need no network and can be
// shown at once. With the default annotation the words are ready, all at once, before the Chinese
// is asked for. Lookups share no state: several may run at once, each completing with its own
// result.
void lookupText(TranslateFunction translate, std::string_view text, LookupCallback done,
                WordsCallback wordsReady = {}, AnnotateFunction annotate = annotateAtOnce);

} // namespace sivra::engine
