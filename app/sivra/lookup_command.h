#pragma once

#include "sivra/engine/lookup.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace sivra::app {

// The text of a command's arguments joined by single spaces; none (after a
// message on standard error) when it is not valid UTF-8.
std::optional<std::string> joinedText(int argc, char** argv, int first);

// Runs the whole lookup of `text` on the running event loop, with the
// configured translation service, and hands the result to `done`.
void lookUpThen(const std::string& text, std::function<void(const engine::LookupResult&)> done);

// `sivra lookup TEXT...`: the whole lookup on the joined text, printed as one
// JSON object. Needs no display.
int runLookupCommand(int argc, char** argv);

} // namespace sivra::app
