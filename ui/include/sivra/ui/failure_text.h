#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/platform/screen_grab.h"
#include "sivra/services/anki.h"
#include "sivra/services/failure.h"
#include "sivra/services/history.h"
#include "sivra/services/speech.h"

#include <QString>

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
// Why a file or an image gave no text (a service's own list of messages is
// shown as plain text).
QString importFailureCause(const services::Failure& failure);
// The passing message for it: recognising an image or a region, or
// reading a text file.
enum class ReadKind { Recognising, ReadingFile };
QString readFailurePrefix(ReadKind kind);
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

} // namespace sivra::ui
