// The order in which a lookup session tells what to paint, with no widgets:
// words before the Chinese, the English first for text that needs it, a
// failed translation, a lookup overtaken at each stage, a long text's first
// screen before the rest.

#include "popup_fakes.h"
#include "wait_until.h"

#include "sivra/ui/lookup_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace sivra;
using sivra::testing::FakeTranslation;

// What the session told, one line per call.
class RecordingObserver final : public ui::LookupObserver {
public:
    void lookupStarted() override { told.push_back("started"); }
    void wordsShown(const engine::LookupResult& result, bool first, bool complete) override {
        // Twelve bytes tell the texts apart: "Hello, world" fits whole and a long text is cut to
        // "Long word he". A shorter text is kept as it is, since substr stops at the end.
        told.push_back(std::string(first ? "words " : "rest ") + (complete ? "all " : "part ") +
                       result.englishText.substr(0, 12));
    }
    void translationShown(const engine::LookupResult& result) override {
        // A missing translation is told as "(none)", so a failure leaves its own line and can't be
        // mistaken for a call that never came.
        told.push_back("chinese " + result.translation.value_or("(none)"));
    }
    std::vector<std::string> told;
};

// One step of a case: start a lookup, answer the oldest translation request
// (none for a failure), or wait until a long text's rest is annotated.
struct Step {
    // Start needs a text that is not blank, and Answer and Fail need a request still waiting; the
    // loop below asserts both.
    enum class Kind { Start, Answer, Fail, AwaitRest } kind;
    // The empty default lets a step that carries no text be written as {K::Fail}.
    std::string text{};
};

// Starts with 4 bytes and adds 11 at a time, so it stops after 3636 rounds at exactly 40000 bytes.
// That is long enough for the session to tell a first part and a rest, which the last two cases
// depend on.
std::string longText() {
    std::string text = "Long";
    while (text.size() < 40000)
        text += " word hello";
    return text;
}

TEST(LookupSession, TellsWhatToPaintInOrder) {
    using K = Step::Kind;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> told;
    };
    const std::string longer = longText();
    // Answers go to the oldest request, whichever lookup made it. In "overtaken before its
    // English", "Hello" answers the first lookup, which then still asks for its Chinese behind
    // Goodbye's; that is why a third answer is needed although nothing of it is told. In the long
    // text's case the Chinese is answered before the rest is awaited, yet it must be told after
    // "rest all".
    const Case cases[] = {
        {"words first, then the Chinese",
         {{K::Start, "Hello, world"}, {K::Answer, "你好"}},
         {"started", "words all Hello, world", "chinese 你好"}},
        {"the English first",
         {{K::Start, "你好，世界"}, {K::Answer, "Hello, world"}, {K::Answer, "你好，世界"}},
         {"started", "words all Hello, world", "chinese 你好，世界"}},
        {"a failed translation",
         {{K::Start, "Hello"}, {K::Fail}},
         {"started", "words all Hello", "chinese (none)"}},
        {"overtaken before its English",
         {{K::Start, "你好"},
          {K::Start, "Goodbye"},
          {K::Answer, "Hello"},
          {K::Answer, "再见"},
          {K::Answer, "你好"}},
         {"started", "started", "words all Goodbye", "chinese 再见"}},
        {"overtaken before its Chinese",
         {{K::Start, "Hello"}, {K::Start, "Goodbye"}, {K::Answer, "你好"}, {K::Answer, "再见"}},
         {"started", "words all Hello", "started", "words all Goodbye", "chinese 再见"}},
        {"a long text's first screen, then the rest",
         {{K::Start, longer}, {K::Answer, "长"}, {K::AwaitRest}},
         {"started", "words part Long word he", "rest all Long word he", "chinese 长"}},
        {"overtaken while its rest is annotated",
         {{K::Start, longer},
          {K::Start, "Goodbye"},
          {K::AwaitRest},
          {K::Answer, "长"},
          {K::Answer, "再见"}},
         {"started", "words part Long word he", "started", "words all Goodbye", "chinese 再见"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own fakes and session. The session is declared last and so destroyed
        // first, while the fake that its translate function points to still exists.
        FakeTranslation translation;
        RecordingObserver observer;
        ui::LookupSession session(translation.function(), observer);
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case K::Start:
                ASSERT_TRUE(session.start(QString::fromStdString(step.text))) << c.name;
                break;
            case K::Answer:
            case K::Fail:
                // answer() takes the front of the queue without looking, so an empty queue has to
                // end the test here.
                ASSERT_FALSE(translation.pending.empty()) << c.name;
                translation.answer(step.kind == K::Fail ? engine::Translation()
                                                        : engine::Translation(step.text));
                break;
            case K::AwaitRest:
                ASSERT_TRUE(
                    sivra::testing::waitUntil([&] { return !session.annotating(); }, 10000));
                // Runs what is still queued once annotating() is false, so that a rest told late,
                // or told wrongly for an overtaken lookup, is recorded before the next step.
                QCoreApplication::processEvents();
                break;
            }
        }
        // Comparing the whole list also catches a call too many, such as one from an overtaken
        // lookup.
        EXPECT_EQ(observer.told, c.told) << c.name;
        // However a case went, the session must end at rest, with no lookup, translation or
        // unpainted words left over.
        EXPECT_FALSE(session.busy()) << c.name;
        EXPECT_FALSE(session.translationPending()) << c.name;
        EXPECT_TRUE(session.allWordsShown()) << c.name;
    }
}

// The session's stages as a lookup moves through them.
TEST(LookupSession, StagesFollowTheLookup) {
    FakeTranslation translation;
    RecordingObserver observer;
    ui::LookupSession session(translation.function(), observer);
    // U+3000 is the ideographic space, which has to count as blank like the space and the tab.
    EXPECT_FALSE(session.start(QStringLiteral(" \t\u3000"))) << "blank text starts nothing";
    EXPECT_TRUE(observer.told.empty());

    ASSERT_TRUE(session.start(QStringLiteral("你好")));
    EXPECT_TRUE(session.busy());
    EXPECT_FALSE(session.result());
    // The English ends the busy stage and makes the session ask for the Chinese within the same
    // call, so the second answer below finds a request waiting.
    translation.answer("Hello");
    EXPECT_FALSE(session.busy());
    EXPECT_TRUE(session.translationPending());
    // Stops the test before result() is dereferenced below.
    ASSERT_TRUE(session.result());
    EXPECT_EQ(session.result()->words.size(), 1u);
    translation.answer("你好");
    EXPECT_FALSE(session.translationPending());
    EXPECT_EQ(session.result()->translation, "你好");
}

} // namespace
