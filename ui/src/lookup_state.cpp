#include "sivra/ui/lookup_state.h"

#include "sivra/ui/failure_text.h"

#include "sivra/ui/popup_widgets.h"

namespace sivra::ui {
namespace {

// The step that failed: the one into English first, as the result says.
const std::optional<engine::TranslationFailure>& failureOf(const engine::LookupResult& result) {
    return result.englishFailure ? result.englishFailure : result.translationFailure;
}

} // namespace

TranslationState translationStateAfter(TranslationState state, const engine::LookupResult& result) {
    using Kind = engine::TranslationFailureKind;
    const auto& failure = failureOf(result);
    if (!failure)
        return result.translation ? TranslationState::Ready : state;
    if (failure->kind == Kind::NotSetUp)
        return TranslationState::NotSetUp;
    if (failure->kind == Kind::KeyringUnreachable)
        return TranslationState::KeyringUnreachable;
    return failure->kind == Kind::Superseded ? state : TranslationState::Ready;
}

bool mendableByRetry(const engine::LookupResult& result) {
    using Kind = engine::TranslationFailureKind;
    const auto& failure = failureOf(result);
    if (!failure)
        return false;
    switch (failure->kind) {
    case Kind::Unreachable:
    case Kind::TimedOut:
    case Kind::Tls:
    case Kind::HttpStatus:
    case Kind::UnreadableAnswer:
    case Kind::NoTranslation:
    case Kind::ServiceSaid:
    case Kind::RateLimited:
    case Kind::ServiceDown:
    case Kind::Other:
        return true;
    case Kind::NotSetUp:
    case Kind::MissingField:
    case Kind::KeyringUnreachable:
    case Kind::BadAddress:
    case Kind::BadKey:
    case Kind::QuotaUsed:
    case Kind::TextTooLong:
    case Kind::UnsupportedLanguage:
    case Kind::AccessDenied:
    case Kind::Superseded:
        break;
    }
    return false;
}

StateLine stateLineFor(const LookupFacts& facts) {
    const QString link = setUpServiceLink();
    switch (facts.translation) {
    case TranslationState::NotSetUp:
        return {QStringLiteral("选一个翻译服务即可看到中文 · ") + link, StateAction::SetUp};
    case TranslationState::KeyringUnreachable:
        return {keyringUnreadableState() + QStringLiteral(" · ") + link, StateAction::SetUp};
    case TranslationState::Ready:
        break;
    }
    if (facts.canRetry)
        return {translationFailedState() + QStringLiteral(" · ") +
                    accentLink(QStringLiteral("retry"), QStringLiteral("重试 ›")),
                StateAction::Retry};
    if (facts.fromClipboard && facts.historyKeeping)
        return {QStringLiteral("没有选中文字，查的是剪贴板：没有记入历史（点 ☆ 收藏可保留）")};
    // Quiet, and as long as the pause lasts: a lookup the user may expect
    // to find again later was not kept.
    if (facts.historyAvailable && !facts.historyKeeping && !facts.reopened)
        return {QStringLiteral("历史记录已暂停，这次查询没有保存 · ") +
                    accentLink(QStringLiteral("resume"), QStringLiteral("继续记录 ›")),
                StateAction::Resume};
    return {};
}

} // namespace sivra::ui
