#pragma once

#include "sivra/platform/global_shortcut.h"
#include "sivra/ui/popup_context.h"

#include <QString>

#include <functional>

namespace sivra::app {

// The one owner of the registered hotkeys: start-up registers the ones the
// settings name, and the recorder replaces them through `setHotkey` and
// `setRegionHotkey`.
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

    // The region's hotkey, where the program has one: the stored one (none
    // when empty, said when it does not parse) at start, then each new one.
    void setRegionShortcut(platform::GlobalShortcut* region) { m_region = region; }
    void registerRegionAtStart(const QString& stored);
    void setRegionHotkey(const QString& accelerator, Done done) override;

private:
    void sayLimitationOnce();

    platform::GlobalShortcut& m_shortcut;
    platform::GlobalShortcut* m_region = nullptr;
    Report m_report;
    bool m_limitationSaid = false;
};

} // namespace sivra::app
