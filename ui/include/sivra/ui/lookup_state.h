#pragma once

#include "sivra/engine/lookup.h"

#include <QString>

namespace sivra::ui {

// What keeps translation from working until the user acts.
enum class TranslationState { Ready, NotSetUp, KeyringUnreachable };

// A failure that lasts until the user acts becomes the state; any answer of
// the service ends it; a lookup superseded by another says nothing.
TranslationState translationStateAfter(TranslationState state, const engine::LookupResult& result);

// Whether another try may mend the result's failure: the service was slow,
// away or busy. A wrong key, a used allowance or a refused language needs
// the user first.
bool mendableByRetry(const engine::LookupResult& result);

// The lasting state's line under a result (no service, a keyring that does
// not answer, a failure worth another try, a lookup not kept), empty when
// all is well, and what a click on it does.
enum class StateAction { None, SetUp, Retry, Resume };
struct StateLine {
    QString text;
    StateAction action = StateAction::None;
};

struct LookupFacts {
    TranslationState translation = TranslationState::Ready;
    bool canRetry = false;
    bool fromClipboard = false; // nothing was selected: the clipboard was looked up
    bool historyAvailable = false;
    bool historyKeeping = false;
    bool reopened = false; // a history entry opened again
};

StateLine stateLineFor(const LookupFacts& facts);

} // namespace sivra::ui
