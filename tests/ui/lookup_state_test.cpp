// The lasting state under a result: which failures become a state the user
// must act on, which a retry may mend, and which line says so.

#include "sivra/ui/lookup_state.h"

#include <gtest/gtest.h>

using namespace sivra;
using namespace sivra::ui;

namespace {

engine::LookupResult failedWith(engine::TranslationFailureKind kind) {
    engine::LookupResult result;
    result.translationFailure = engine::TranslationFailure{kind, "detail"};
    return result;
}

TEST(LookupState, AFailureThatNeedsTheUserLastsUntilAnAnswer) {
    using Kind = engine::TranslationFailureKind;
    using enum TranslationState;
    struct Case {
        const char* name;
        TranslationState before;
        std::optional<Kind> failure; // none: translated
        TranslationState after;
    };
    const Case cases[] = {
        {"not set up", Ready, Kind::NotSetUp, NotSetUp},
        {"keyring silent", Ready, Kind::KeyringUnreachable, KeyringUnreachable},
        {"superseded keeps it", NotSetUp, Kind::Superseded, NotSetUp},
        {"another failure ends it", KeyringUnreachable, Kind::TimedOut, Ready},
        {"an answer ends it", NotSetUp, std::nullopt, Ready},
    };
    for (const Case& c : cases) {
        engine::LookupResult result;
        if (c.failure)
            result = failedWith(*c.failure);
        else
            result.translation = "你好";
        EXPECT_EQ(translationStateAfter(c.before, result), c.after) << c.name;
    }
    EXPECT_EQ(translationStateAfter(NotSetUp, engine::LookupResult{}), NotSetUp)
        << "nothing asked of the service yet";
}

TEST(LookupState, OnlyAPassingFailureOffersARetry) {
    using Kind = engine::TranslationFailureKind;
    for (Kind kind : {Kind::Unreachable, Kind::TimedOut, Kind::RateLimited, Kind::ServiceDown})
        EXPECT_TRUE(mendableByRetry(failedWith(kind))) << int(kind);
    for (Kind kind : {Kind::BadKey, Kind::QuotaUsed, Kind::NotSetUp, Kind::Superseded})
        EXPECT_FALSE(mendableByRetry(failedWith(kind))) << int(kind);
    EXPECT_FALSE(mendableByRetry(engine::LookupResult{}));
}

TEST(LookupState, TheLineSaysTheWeightiestStateAndItsWayOut) {
    struct Case {
        const char* name;
        LookupFacts facts;
        StateAction action;
        const char* starts;
    };
    const Case cases[] = {
        {"no service beats a retry",
         {.translation = TranslationState::NotSetUp, .canRetry = true},
         StateAction::SetUp,
         "选一个翻译服务"},
        {"keyring",
         {.translation = TranslationState::KeyringUnreachable},
         StateAction::SetUp,
         "系统密钥环没有响应"},
        {"retry", {.canRetry = true, .historyAvailable = true}, StateAction::Retry, "翻译没有成功"},
        {"clipboard not kept",
         {.fromClipboard = true, .historyAvailable = true, .historyKeeping = true},
         StateAction::None,
         "没有选中文字"},
        {"paused", {.historyAvailable = true}, StateAction::Resume, "历史记录已暂停"},
        {"an entry reopened while paused is no lost lookup",
         {.historyAvailable = true, .reopened = true},
         StateAction::None,
         ""},
        {"all well", {.historyAvailable = true, .historyKeeping = true}, StateAction::None, ""},
    };
    for (const Case& c : cases) {
        const StateLine line = stateLineFor(c.facts);
        EXPECT_EQ(line.action, c.action) << c.name;
        if (*c.starts == '\0')
            EXPECT_TRUE(line.text.isEmpty()) << c.name;
        else
            EXPECT_TRUE(line.text.startsWith(QString::fromUtf8(c.starts))) << c.name;
    }
}

} // namespace
