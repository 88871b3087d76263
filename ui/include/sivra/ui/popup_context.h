#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/platform/launch_at_login.h"
#include "sivra/services/anki.h"
#include "sivra/services/failure.h"
#include "sivra/services/favorites.h"
#include "sivra/services/speech.h"
#include "sivra/services/user_settings.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace sivra::ui {

class FileDialog;
class PosterOutput;
class TranslationSetup;
class WordSensesSource;

// Reads the files the user imports. Both answer later, on the popup's
// thread, after the call has returned: reading and recognising take time
// the popup must not wait out.
class Importer {
public:
    using Done = std::function<void(const services::TextOutcome&)>;

    virtual ~Importer() = default;
    virtual void readTextFile(const QString& path, Done done) = 0;
    virtual void recogniseImage(const QString& path, Done done) = 0;
    // A region of the screen; a word broken at a line end comes back whole.
    virtual void recogniseRegion(const QImage& region, Done done) = 0;
};

// Which hotkey the settings' recorder is listening for, if any.
enum class HotkeyTarget { None, Lookup, Region };

// The system-wide hotkey, as the popup changes it. `done` hears none when the
// new hotkey is in force, else why it is not (then no hotkey is).
class HotkeySetter {
public:
    using Done = std::function<void(const std::optional<QString>& error)>;

    virtual ~HotkeySetter() = default;
    virtual void setHotkey(const QString& accelerator, Done done) = 0;
    // The second hotkey, which recognises a region of the screen; an empty
    // accelerator takes it away.
    virtual void setRegionHotkey(const QString& accelerator, Done done) = 0;
};

// What the popup needs from outside, so tests can give it fakes.
struct PopupContext {
    Importer& importer;
    HotkeySetter& hotkeys;
    engine::TranslateFunction translate;
    services::SettingsModel& settings;
    services::FavoritesModel& favorites;
    services::Speaker& speaker;
    platform::LaunchAtLogin& launchAtLogin;
    // Runs `task` after `milliseconds` on the popup's thread (QTimer when unset).
    std::function<void(int milliseconds, std::function<void()> task)> schedule{};
    // Milliseconds since the epoch (the system clock when unset).
    std::function<qint64()> now{};
    // The file-open dialog, the poster's destinations and the clipboard's
    // text write; the system's when unset.
    FileDialog* dialog = nullptr;
    PosterOutput* posterOutput = nullptr;
    std::function<bool(const QString& text)> copyText{};
    // No translation service is set up: the popup offers the services page
    // from the start, so nobody goes looking for a network fault.
    bool translationNotSetUp = false;
    // The translation services page's reach; without it the page and the
    // links to it are not shown.
    TranslationSetup* translationSetup = nullptr;
    // Told the hotkey in force: the stored one at start, then each new one,
    // so whatever names it outside the popup (the tray's tooltip) says the
    // same as the popup.
    std::function<void(const QString& accelerator)> hotkeyChanged{};
    // The lookup history; without it nothing is recorded and the view is
    // not offered.
    services::History* history = nullptr;
    // The id of the translation service in use, recorded with each entry.
    std::function<QString()> translationService{};
    // Told when recording is paused or resumed, wherever that was done, so
    // the tray's switch says the same.
    std::function<void(bool keep)> historyKeepingChanged{};
    // Anki through AnkiConnect, and the sound of a card; without `anki`
    // the popup offers no 加入 Anki.
    services::AnkiConnect* anki = nullptr;
    services::AudioMaker ankiAudio{};
    // Starts recognising a region of the screen; without it the menu
    // offers no 截图识字.
    std::function<void()> captureRegion{};
    // What the translation service says of a word, for its card; without
    // it the card offers no service's senses.
    WordSensesSource* wordSenses = nullptr;
};

} // namespace sivra::ui
