#pragma once

#include "sivra/platform/hotkey.h"

#include <QString>

#include <optional>

class QKeyEvent;

namespace sivra::ui {

// A key-down as the recorder sees it: which modifiers are held and which key
// position (not character) was pressed.
struct KeyStroke {
    bool command = false; // Command on macOS, Super elsewhere
    bool control = false;
    bool shift = false;
    bool option = false; // Option on macOS, Alt elsewhere
    std::optional<platform::Key> key;
};

KeyStroke keyStrokeOf(const QKeyEvent& event);

// "CmdOrCtrl", "Shift", "Alt" (in that order, Command and Control both
// giving CmdOrCtrl) and a letter, main-row digit, F-key or Space, joined by
// "+"; none without a modifier or without such a key.
std::optional<QString> acceleratorFromKeyEvent(const KeyStroke& stroke);

// Copy, paste, cut, undo, select all, save and the Shift forms that mean the
// same (redo, paste as plain text, a terminal's copy): taken globally, they
// would stop working in every other program.
bool isEditingShortcut(const QString& accelerator);

} // namespace sivra::ui
