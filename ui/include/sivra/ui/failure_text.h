#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/platform/screen_grab.h"
#include "sivra/services/anki.h"
#include "sivra/services/failure.h"
#include "sivra/services/history.h"
#include "sivra/services/speech.h"
#include "sivra/services/store_change.h"
#include "sivra/ui/poster.h"

#include <QString>

#include <optional>

namespace sivra::ui {

// Every failure the user is told of, in the UI's language, chosen by its
// kind: the one table the popup, the services page and the command line
// read.

// Why a translation step gave nothing, in a few words.
QString translationCause(const engine::TranslationFailure& why);
// The translation line of a result whose translation failed: the cause of
// the step that failed, named when it was the step into English; empty
// when nothing failed.
QString translationFailureLine(const engine::LookupResult& result);
// The lasting state's words under a result for a failure: the keyring
// that holds the service's key does not answer; the translation failed in
// a way another try may mend. Each is followed by its way out.
QString keyringUnreadableState();
QString translationFailedState();

// Why a file or an image gave no text (a service's own list of messages is
// shown as plain text).
QString importFailureCause(const services::Failure& failure);
// The passing message for it: recognising an image or a region, or
// reading a text file.
enum class ReadKind { Recognising, ReadingFile };
QString readFailurePrefix(ReadKind kind);
// Read, but with no text in it.
enum class NothingRead { Image, File, Region };
QString nothingReadMessage(NothingRead what);
// Why no region of the screen could be taken (none for a cancel, which
// needs no words).
QString regionCaptureFailureText(platform::GrabFailure failure);
// Why nothing could be heard.
QString speechFailureText(services::SpeechFailure failure);
// The passing message for it; a helper stopped for not answering says it
// was started again.
QString speechFailureMessage(services::SpeechFailure failure);

// Why notes did not reach Anki (the outcome holds a failure).
QString ankiFailureText(const services::AnkiOutcome& outcome);

// Why the history could not be read or written, in the UI's language.
QString historyFailureText(services::HistoryFailure failure);
// The passing message when a lookup was not kept, with where to look.
QString historyNotKeptMessage(services::HistoryFailure failure);

// A change of the settings that could not be written.
QString settingsNotSavedMessage();
// A change of the favorites that could not be stored; the file is left as
// it was, for it may hold what the user kept.
QString favoritesNotSavedMessage(services::StoreFailure failure);
QString launchAtLoginFailedMessage();

// Why a recorded hotkey was not taken: an editing shortcut (named as
// `shown`), a combination the desktop would not give, or the lookup's own
// combination asked for the region.
enum class HotkeyRefusal { EditingShortcut, Unavailable, LookupsOwn };
QString hotkeyRefusedMessage(HotkeyRefusal refusal, const QString& shown = {});

// The damaged history file could not be moved aside.
QString historyNotMovedAsideMessage(services::HistoryFailure failure);
// An edit in the history view that its file refused.
enum class HistoryEdit { Clear, Restore, Delete };
QString historyEditFailedMessage(HistoryEdit edit);

// An export for Anki that wrote nothing: the file's own error, or (none)
// the history could not be read.
QString ankiExportFailedMessage(const std::optional<QString>& fileError);
// Nothing to export, or (`withoutChinese` of them) none with a Chinese back.
QString ankiNothingExportedMessage(qsizetype withoutChinese);
QString wordCardWithoutSensesMessage();
// The 加入 Anki item's tooltip while AnkiConnect does not answer.
QString ankiNotAnsweringHint();

// What a poster asked for says: where it went, or why there is none.
QString posterNeedsResultMessage();
QString posterWaitsForTranslationMessage();
QString posterOutcomeMessage(const PosterOutcome& outcome);

// The translation services page.
enum class KeyringTrouble { Missing, NotAnswering, NotAnsweringKeyUnread };
QString keyringTroubleText(KeyringTrouble trouble);
QString browserNotOpenedText(const QString& url);
QString serviceTestFailedText(const engine::TranslationFailure& why);
QString noOllamaModelsText();
QString serviceChoiceNotWrittenText();

} // namespace sivra::ui
