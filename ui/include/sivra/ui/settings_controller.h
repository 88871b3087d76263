#pragma once

#include "sivra/platform/launch_at_login.h"
#include "sivra/services/user_settings.h"
#include "sivra/ui/popup_context.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QStackedWidget;

namespace sivra::ui {

class SettingsView;

// The settings view's edits, as LookupSession is the lookup's: the stored
// settings, launch at login, and the hotkey recorder, which listens only
// while asked to and puts a new hotkey in force before it is stored. It
// tells the popup what to say and when to draw the view again.
class SettingsController : public QObject {
public:
    struct Tell {
        std::function<void(const QString& text)> message;
        std::function<void(const QString& accelerator)> hotkeyInForce;
    };

    SettingsController(services::SettingsModel& settings, platform::LaunchAtLogin& launchAtLogin,
                       HotkeySetter& hotkeys, Tell tell);

    const services::Settings& settings() const { return m_settings.settings(); }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool recording() const { return m_recording != HotkeyTarget::None; }
    HotkeyTarget recordingTarget() const { return m_recording; }

    void toggleAutoSpeak();
    void chooseVoice(const QString& voice);
    // "us" or "uk": the IPA of every reading from now on.
    void chooseAccent(const QString& accent);
    void chooseSpeechRate(double rate);
    void toggleLaunchAtLogin();
    void startRecording(HotkeyTarget target = HotkeyTarget::Lookup);
    void stopRecording();
    // A key pressed while the recorder listens: Escape puts it down, an
    // editing shortcut is refused, another combination is tried. For the
    // region's hotkey, Backspace or Delete takes it away, and the lookup's
    // own combination is refused.
    void record(const QKeyEvent& event);
    // A key let go while the recorder listens: the modifiers still held.
    void release(const QKeyEvent& event);
    // The modifiers held down while recording ("Ctrl+Alt+…"), or empty, so
    // the recorder shows the combination as it is being pressed.
    QString heldModifiers() const { return m_held; }
    // Tells the hotkey in force: a stored text that does not parse was
    // replaced by the default at start.
    void tellHotkey();

    // What the view asks of the rest of the popup; a row whose action is
    // unset is not shown.
    struct ViewReach {
        std::function<void()> accentChosen; // after it is stored
        std::function<void()> preview;
        std::function<void()> openTranslationServices = {};
        std::function<void()> toggleKeepHistory = {};
        bool regionHotkey = false;
        // The name of the translation service in use, or empty.
        std::function<QString()> serviceInUse = {};
    };
    // Made in `views` on first use.
    SettingsView& view(QStackedWidget& views, ViewReach reach);
    SettingsView* viewIfMade() const { return m_view; }
    // Draws the view again, where it is made.
    void renderView();

private:
    void update(const services::Settings& changed);
    void applyRecordedHotkey(const QString& accelerator, const std::optional<QString>& error);
    std::optional<QString> usableAccelerator(const QKeyEvent& event);
    void recordRegion(const QKeyEvent& event);
    void applyRegionHotkey(const QString& accelerator, const std::optional<QString>& error);

    services::SettingsModel& m_settings;
    platform::LaunchAtLogin& m_launch;
    HotkeySetter& m_hotkeys;
    Tell m_tell;
    bool m_launchAtLogin = false;
    HotkeyTarget m_recording = HotkeyTarget::None;
    QString m_held;
    ViewReach m_viewReach;
    SettingsView* m_view = nullptr; // owned by the views it was put in
};

} // namespace sivra::ui
