#pragma once

#include "sivra/services/user_settings.h"
#include "sivra/ui/popup_context.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace sivra::ui {

// The settings' last lines: the sources of the readings and the meanings,
// credited as their licences ask.
extern const QString kAboutText;

class ToggleSwitch;

// The "settings" view: the hotkey buttons (which start the recorder), the
// auto-speak switch, the launch-at-login switch, the voice with its rate and
// a button to hear them, the translation services and, below them (the view
// scrolls), the history switch. It shows the popup's state and reports
// which control the user worked.
class SettingsView : public QWidget {
public:
    struct Handlers {
        std::function<void()> record;
        std::function<void()> toggleAutoSpeak;
        std::function<void()> toggleLaunchAtLogin;
        std::function<void(const QString& voice)> chooseVoice;
        std::function<void(double rate)> chooseRate;
        std::function<void(const QString& accent)> chooseAccent;
        std::function<void()> preview;
        // Opens the translation services page; no row without it.
        std::function<void()> openTranslationServices = {};
        // Pauses or resumes the lookup history; no row without it.
        std::function<void()> toggleKeepHistory = {};
        // Records the region's hotkey; no row without it.
        std::function<void()> recordRegion = {};
    };

    explicit SettingsView(Handlers handlers, QWidget* parent = nullptr);

    // `held`: the modifiers held down while recording ("Ctrl+Alt+…").
    void render(const services::Settings& settings, bool launchAtLogin, HotkeyTarget recording,
                const QString& held = {});
    // The translation service in use, named in its row; empty for none.
    void setServiceInUse(const QString& name);
    QString serviceHint() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* m_scroll = nullptr;
    QComboBox* m_accent = nullptr;
    QPointer<QWidget> m_touched; // the row last worked
    QPushButton* m_hotkeyButton = nullptr;
    QPushButton* m_regionButton = nullptr;
    ToggleSwitch* m_autoSpeakSwitch = nullptr;
    ToggleSwitch* m_launchSwitch = nullptr;
    ToggleSwitch* m_historySwitch = nullptr;
    QLabel* m_historyHint = nullptr;
    QLabel* m_serviceHint = nullptr;
    QComboBox* m_voice = nullptr;
    QComboBox* m_rate = nullptr;
};

} // namespace sivra::ui
