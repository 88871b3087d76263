#pragma once

#include "sivra/platform/global_shortcut.h"
#include "sivra/ui/popup_context.h"

#include <QString>

#include <functional>

namespace sivra::app {

// The one owner of the registered hotkey: start-up registers the one the
// settings name, and the recorder replaces it through `setHotkey`.
class HotkeyControl : public ui::HotkeySetter {
public:
    // Where the lines for the user go (standard error in the program).
    using Report = std::function<void(const QString& line)>;

    HotkeyControl(platform::GlobalShortcut& shortcut, Report report);

    // Registers `stored` (the default when it does not parse), once; a
    // failure is reported and the program runs on without a hotkey.
    void registerAtStart(const QString& stored);

    // A text that does not parse leaves the current hotkey; a parsed one
    // replaces it, and if the system refuses it none is left.
    void setHotkey(const QString& accelerator, Done done) override;

private:
    void sayLimitationOnce();

    platform::GlobalShortcut& m_shortcut;
    Report m_report;
    bool m_limitationSaid = false;
};

} // namespace sivra::app
