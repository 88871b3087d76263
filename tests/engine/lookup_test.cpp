/*
 * Drives lookupText through a fake translation service to check which requests it sends, in what
 * order, and what it reports at each stage. A lookup first gets English text, asking the service
 * only if the source needs it, then annotates the words, then asks for Chinese. The fake queues
 * each request until the test answers it, so everything runs on one thread and the state between
 * two steps can be inspected. Most tests use runLookup for a whole exchange; those that care about
 * timing call lookupText and answer by hand.
 */
#include "sivra/engine/lookup.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

using namespace sivra::engine;

namespace {

// A translation service whose answers the test hands out one at a time, so
// the order of requests and the waiting between them can be observed.
class FakeService {
public:
    struct Request {
        std::string text;
        std::string target;
        TranslationCallback done;
    };

    // The returned function holds a pointer to this object, so the service must outlive the
    // lookups that use it. It never answers by itself: a request waits until answer() is called.
    TranslateFunction function() {
        return
            [this](const std::string& text, const std::string& target, TranslationCallback done) {
                m_pending.push_back({text, target, std::move(done)});
                // The callback has just been moved into the queue, so the log entry has none. The
                // log outlives the answers and serves only to compare texts and targets.
                m_log.push_back({text, target, nullptr});
            };
    }

    std::size_t pending() const { return m_pending.size(); }

    // Answers the oldest outstanding request.
    void answer(Translation translation) {
        // A fatal assertion here leaves only this function, so the calling test goes on after it.
        ASSERT_FALSE(m_pending.empty());
        // Taken off the queue before its callback runs, because that callback may send the next
        // request into the same queue, and pending() must no longer count this one by then.
        auto request = std::move(m_pending.front());
        m_pending.pop_front();
        request.done(std::move(translation));
    }

    const std::vector<Request>& log() const { return m_log; }

private:
    std::deque<Request> m_pending;
    std::vector<Request> m_log;
};

// Receives the final result; an empty optional means the lookup has not finished. The callback
// points back at this object, so it has to stay in place until the lookup is done.
struct Outcome {
    std::optional<LookupResult> result;
    LookupCallback callback() {
        return [this](LookupResult r) { result = std::move(r); };
    }
};

// Runs a lookup to the end, answering each request from `answers` in turn
// and checking that no request goes out before the previous one is answered.
LookupResult runLookup(FakeService& service, const std::string& text,
                       std::vector<Translation> answers) {
    Outcome outcome;
    lookupText(service.function(), text, outcome.callback());
    for (auto& answer : answers) {
        // Checked before each answer: none waiting would mean the lookup stopped early, two that
        // it did not wait.
        EXPECT_EQ(service.pending(), 1u) << "requests must go out one after another";
        service.answer(std::move(answer));
    }
    EXPECT_EQ(service.pending(), 0u);
    EXPECT_TRUE(outcome.result.has_value()) << "lookup did not complete";
    // If the lookup never finished, the caller gets an empty result to compare, not an access to
    // an empty optional.
    return outcome.result.value_or(LookupResult{});
}

std::vector<std::string> targets(const FakeService& service) {
    std::vector<std::string> out;
    for (const auto& r : service.log())
        out.push_back(r.target);
    return out;
}

const std::string kEnglish(kTargetEnglish);
const std::string kStrict(kTargetEnglishStrict);
const std::string kChinese(kTargetChinese);

// The source is trimmed before it is sent or stored, and since it already counts as English,
// translatedFrom stays unset.
TEST(LookupText, LatinTextAsksOnlyForChinese) {
    FakeService service;
    auto result = runLookup(service, "  Hello world  ", {"你好世界"});
    EXPECT_EQ(targets(service), std::vector<std::string>{kChinese});
    EXPECT_EQ(service.log()[0].text, "Hello world");
    EXPECT_EQ(result.sourceText, "Hello world");
    EXPECT_EQ(result.englishText, "Hello world");
    EXPECT_FALSE(result.translatedFrom);
    ASSERT_EQ(result.words.size(), 2u);
    EXPECT_EQ(result.words[0].phonetic, "/həˈloʊ/");
    EXPECT_EQ(result.translation, "你好世界");
}

// The words come before the Chinese is asked for, whatever came first: for
// Latin text at once, for Chinese text once the English has arrived.
TEST(LookupText, WordsAreReadyBeforeTheChineseTranslation) {
    struct Case {
        const char* text;
        std::size_t answersBeforeWords; // translations into English first
        const char* english;
    };
    const Case cases[] = {{"Hello world", 0, "Hello world"}, {"你好世界", 1, "Hello world"}};
    for (const auto& c : cases) {
        FakeService service;
        Outcome outcome;
        std::optional<LookupResult> words;
        int wordsCalls = 0;
        lookupText(service.function(), c.text, outcome.callback(), [&](const LookupResult& r) {
            words = r;
            ++wordsCalls;
            // Runs inside the words callback, so it fails if the Chinese request was sent before
            // the words were handed over.
            EXPECT_EQ(service.pending(), 0u) << "the Chinese is asked for after the words";
        });
        for (std::size_t i = 0; i < c.answersBeforeWords; ++i) {
            // Only the Chinese source enters this loop; its words must not be reported before the
            // English answer comes.
            EXPECT_FALSE(words) << c.text;
            service.answer(c.english);
        }
        ASSERT_TRUE(words) << c.text;
        EXPECT_EQ(words->englishText, c.english);
        EXPECT_EQ(words->words.size(), 2u);
        EXPECT_FALSE(words->translation);
        EXPECT_FALSE(outcome.result) << "the whole result waits for the Chinese";
        ASSERT_EQ(service.pending(), 1u);
        EXPECT_EQ(service.log().back().target, kChinese);
        service.answer("你好世界");
        ASSERT_TRUE(outcome.result);
        // The final result repeats the words already shown, so a view need not redraw them.
        EXPECT_EQ(outcome.result->words, words->words);
        EXPECT_EQ(outcome.result->translation, "你好世界");
        EXPECT_EQ(wordsCalls, 1);
    }
}

// The English answer is trimmed like the source: " Hello, world \n" becomes "Hello, world" before
// it is stored, annotated and sent on for the Chinese.
TEST(LookupText, ChineseTextIsTranslatedToEnglishFirst) {
    FakeService service;
    auto result = runLookup(service, "你好，世界", {" Hello, world \n", "你好，世界"});
    EXPECT_EQ(targets(service), (std::vector<std::string>{kEnglish, kChinese}));
    EXPECT_EQ(service.log()[0].text, "你好，世界");
    EXPECT_EQ(service.log()[1].text, "Hello, world");
    EXPECT_EQ(result.englishText, "Hello, world");
    EXPECT_EQ(result.translatedFrom, "你好，世界");
    ASSERT_EQ(result.words.size(), 2u);
    EXPECT_EQ(result.words[1].clean, "world");
}

// The first answer still holds kana, so a second request with the strict target follows. It sends
// the original source again, not the mixed answer. An empty or failed retry falls back to the
// first answer, and the text chosen is what goes on to the Chinese step.
TEST(LookupText, JapaneseRetryIsUsedOnlyWhenItHoldsNoCjk) {
    struct Case {
        const char* name;
        Translation retry;
        const char* english;
    };
    const Case cases[] = {
        {"clean retry wins", "I like sushi", "I like sushi"},
        {"retry keeps kana", "I like すし", "I like すし"},
        {"retry empty", "", "I like すし"},
        {"retry fails", std::nullopt, "I like すし"},
    };
    for (const auto& c : cases) {
        FakeService service;
        auto result = runLookup(service, "すしが好き", {"I like すし", c.retry, "我喜欢寿司"});
        EXPECT_EQ(targets(service), (std::vector<std::string>{kEnglish, kStrict, kChinese}))
            << c.name;
        EXPECT_EQ(service.log()[1].text, "すしが好き") << c.name;
        EXPECT_EQ(result.englishText, c.english) << c.name;
        EXPECT_EQ(service.log()[2].text, c.english) << c.name;
    }
}

// A failed step into English ends the lookup with that step's failure: the
// source has no English words to annotate, and a Chinese answer to Chinese
// text would pass for a translation.
TEST(LookupText, AFailedEnglishStepEndsTheLookupWithItsCause) {
    const TranslationFailure quota{TranslationFailureKind::QuotaUsed, "daily limit", 0};
    struct Case {
        const char* text;
        Translation english;
        TranslationFailure expected;
    };
    // Three ways to fail: a cause given by the service is passed on unchanged, a bare nullopt
    // becomes a default TranslationFailure, and an answer that is blank once trimmed (U+3000 is a
    // wide space) becomes NoTranslation.
    const Case cases[] = {
        {"你好 世界", quota, quota},
        {"你好 世界", std::nullopt, TranslationFailure{}},
        {"Où est la gare ?", " \u3000", TranslationFailure{TranslationFailureKind::NoTranslation}},
    };
    for (const Case& c : cases) {
        FakeService service;
        bool wordsTold = false;
        Outcome outcome;
        lookupText(service.function(), c.text, outcome.callback(),
                   [&](const LookupResult&) { wordsTold = true; });
        service.answer(c.english);
        EXPECT_EQ(service.pending(), 0u) << c.text << ": no Chinese asked for";
        EXPECT_EQ(targets(service), std::vector<std::string>{kEnglish});
        ASSERT_TRUE(outcome.result) << c.text;
        const LookupResult& result = *outcome.result;
        EXPECT_TRUE(wordsTold) << c.text << ": the view hears the lookup got this far";
        // With no English to show, englishText falls back to the source, while the unset
        // translatedFrom and empty words tell that nothing was translated.
        EXPECT_EQ(result.englishText, c.text);
        EXPECT_FALSE(result.translatedFrom);
        EXPECT_TRUE(result.words.empty());
        EXPECT_FALSE(result.translation);
        EXPECT_FALSE(result.translationFailure);
        EXPECT_EQ(result.englishFailure, c.expected) << c.text;
    }
}

// Unlike a failed English step, this one costs only the translation: the annotated word is still
// delivered.
TEST(LookupText, AFailedChineseStepCarriesItsCause) {
    FakeService service;
    const TranslationFailure status{TranslationFailureKind::HttpStatus, "HTTP status 503", 503};
    auto result = runLookup(service, "Hello", {status});
    EXPECT_FALSE(result.translation);
    EXPECT_EQ(result.translationFailure, status);
    EXPECT_FALSE(result.englishFailure);
    EXPECT_EQ(result.words.size(), 1u);
}

// One accent or sign can be enough to need the English step: "3 × 4" goes there for its
// multiplication sign, U+00D7. The fake returns the source as the English, so translatedFrom must
// depend on the step having run, not on the text having changed.
TEST(LookupText, OtherLanguagesAndSignsAreTranslatedFirst) {
    for (const char* text :
         {"Je suis allé à la gare avec mon ami.", "Ich heiße Müller und wohne in Berlin.",
          "El niño está en la casa.", "Il caffè è buono.", "Crème brûlée au lait", "3 × 4"}) {
        FakeService service;
        auto result = runLookup(service, text, {text, "x"});
        EXPECT_EQ(targets(service), (std::vector<std::string>{kEnglish, kChinese})) << text;
        EXPECT_EQ(result.translatedFrom, text) << "set even when the answer equals the source";
    }
}

// The counterpart of the test above: accented letters alone do not decide. "café" is taken as
// English, while "Crème brûlée au lait" is translated first.
TEST(LookupText, EnglishWithAccentedLoanwordsIsAnnotatedDirectly) {
    for (const char* text : {"We met at the café on the corner.", "Her résumé was impressive.",
                             "It is naïve to think that.", "Mr. Müller is not here today.", "café",
                             "naïve résumé", "The fiancé and the protégé of the director"}) {
        FakeService service;
        auto result = runLookup(service, text, {"中文"});
        EXPECT_EQ(targets(service), (std::vector<std::string>{kChinese})) << text;
        EXPECT_EQ(result.englishText, text);
        EXPECT_FALSE(result.translatedFrom) << text;
        EXPECT_EQ(result.translation, "中文") << text;
    }
}

// The strict retry is for leftover CJK only. "мир" stays in the English text, and the second
// answer already belongs to the Chinese request.
TEST(LookupText, CyrillicLeftoversAreNotRetried) {
    FakeService service;
    auto result = runLookup(service, "Привет мир", {"Hello мир", "你好"});
    EXPECT_EQ(targets(service), (std::vector<std::string>{kEnglish, kChinese}));
    EXPECT_EQ(result.englishText, "Hello мир");
}

// Greek is outside the ranges that need English, so it goes straight to annotation. Its two tokens
// are kept, with an empty clean form and no phonetic.
TEST(LookupText, GreekIsAnnotatedAsItStands) {
    FakeService service;
    auto result = runLookup(service, "Γειά σου", {"你好"});
    EXPECT_EQ(targets(service), std::vector<std::string>{kChinese});
    ASSERT_EQ(result.words.size(), 2u);
    EXPECT_EQ(result.words[0].clean, "");
    EXPECT_FALSE(result.words[0].phonetic);
    EXPECT_EQ(result.translation, "你好");
}

// U+3000 and U+FEFF count as blank along with ASCII spaces. The lookup must still call back, at
// once and without a request, or a caller would wait forever.
TEST(LookupText, BlankInputSendsNothing) {
    for (const char* text : {"", " \t\n\u3000\ufeff"}) {
        FakeService service;
        auto result = runLookup(service, text, {});
        EXPECT_TRUE(service.log().empty());
        EXPECT_EQ(result.sourceText, "");
        EXPECT_TRUE(result.words.empty());
        EXPECT_FALSE(result.translatedFrom);
        EXPECT_FALSE(result.translation);
    }
}

// An empty Chinese answer is a set optional holding "", not a failure; a blank English answer is
// treated as one.
TEST(LookupText, EmptyChineseTranslationIsKept) {
    FakeService service;
    auto result = runLookup(service, "Hello", {""});
    EXPECT_EQ(result.translation, "");
}

TEST(LookupText, OverlappingLookupsEachGetTheirOwnResult) {
    FakeService service;
    Outcome first, second;
    lookupText(service.function(), "你好", first.callback());
    lookupText(service.function(), "Goodbye", second.callback());
    ASSERT_EQ(service.pending(), 2u);
    // Answers go to the oldest request. This one makes the first lookup queue its Chinese request
    // behind the second lookup's, so the next answer belongs to the second.
    service.answer("Hello"); // first lookup's English
    service.answer("再见");  // second lookup's Chinese
    ASSERT_TRUE(second.result);
    EXPECT_FALSE(first.result);
    service.answer("你好"); // first lookup's Chinese
    ASSERT_TRUE(first.result);
    EXPECT_EQ(first.result->englishText, "Hello");
    EXPECT_EQ(first.result->translation, "你好");
    EXPECT_EQ(second.result->englishText, "Goodbye");
    EXPECT_EQ(second.result->translation, "再见");
}

// An annotation that hands over a first part and finishes later: the words
// are shown part by part, the Chinese is asked for meanwhile, and the result
// is done only with all the words and the answer, in either order.
TEST(LookupText, WordsInPartsAndTheChineseInEitherOrder) {
    for (const bool chineseFirst : {true, false}) {
        FakeService service;
        Outcome outcome;
        std::vector<std::size_t> shown;
        // Keeps the annotator's callback beyond the call, so the test decides when the remaining
        // words arrive.
        WordsDone finish;
        lookupText(
            service.function(), "one two three", outcome.callback(),
            [&](const LookupResult& words) { shown.push_back(words.words.size()); },
            [&](const std::string& text, WordsDone done) {
                // Hands over "one" alone; false says that more words will follow.
                done(annotateText(text.substr(0, 3)), false);
                // Ignores its arguments and delivers the tokens of the whole text. The last call
                // replaces the first part and does not add to it: three words are shown
                // afterwards, not four.
                finish = [done, text](std::vector<WordToken>, bool) {
                    done(annotateText(text), true);
                };
            });
        EXPECT_EQ(shown, std::vector<std::size_t>{1}) << "the first part at once";
        ASSERT_EQ(service.pending(), 1u) << "the Chinese is asked for while the rest is annotated";
        if (chineseFirst) {
            service.answer("一二三");
            EXPECT_FALSE(outcome.result) << "done before all the words";
            finish({}, true);
        } else {
            finish({}, true);
            EXPECT_FALSE(outcome.result) << "done before the Chinese";
            service.answer("一二三");
        }
        // The words callback ran once per part, and the Chinese answer did not trigger it again.
        EXPECT_EQ(shown, (std::vector<std::size_t>{1, 3}));
        ASSERT_TRUE(outcome.result);
        EXPECT_EQ(outcome.result->words.size(), 3u);
        EXPECT_EQ(outcome.result->translation, "一二三");
    }
}

// Probes characters at and next to range ends: U+00BF is out and U+00C0 in, U+024F in and U+0250
// out. In these rows whatever counts as CJK also needs English, but not the reverse, as Cyrillic
// shows. The wide space U+3000, the wide comma U+FF0C and U+20000 count as neither.
TEST(CharacterTests, RangesAreInclusive) {
    struct Case {
        const char* text;
        bool needsEnglish;
        bool hasCjk;
    };
    const Case cases[] = {
        {"plain ascii", false, false}, {"\u00bf", false, false}, {"q\u00c0q", true, false},
        {"\u00d7", true, false},       {"\u024f", true, false},  {"\u0250", false, false},
        {"q\u1e00q", true, false},     {"\u0400", true, false},  {"\u04ff", true, false},
        {"\u0600", true, false},       {"\u0e7f", true, false},  {"\u0391", false, false},
        {"\u3040", true, true},        {"\u30ff", true, true},   {"\u3400", true, true},
        {"\u4dc0", true, true},        {"\u9fff", true, true},   {"\uac00", true, true},
        {"\ud7af", true, true},        {"\u3000", false, false}, {"\uff0c", false, false},
        {"\U00020000", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(needsEnglish(c.text), c.needsEnglish) << c.text;
        EXPECT_EQ(hasCjk(c.text), c.hasCjk) << c.text;
    }
}

} // namespace
