#pragma once

#include "sivra/engine/lookup.h"

#include <QString>

namespace sivra::ui {

// The copied text: the English text, the phonetics, the translation, one
// per line, trimmed at both ends.
QString copyTextOf(const engine::LookupResult& result);

// Puts `text` on the system's clipboard; whether it holds it afterwards
// (a session without one, or a clipboard manager that refused, does not).
bool copyToSystemClipboard(const QString& text);

} // namespace sivra::ui
