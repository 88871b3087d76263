#pragma once

#include "sivra/services/stores.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace sivra::ui {

class ToggleSwitch;

// The "settings" view: the hotkey button (which starts the recorder), the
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
        std::function<void()> preview;
        // Opens the translation services page; no row without it.
        std::function<void()> openTranslationServices = {};
        // Pauses or resumes the lookup history; no row without it.
        std::function<void()> toggleKeepHistory = {};
    };

    explicit SettingsView(Handlers handlers, QWidget* parent = nullptr);

    void render(const services::Settings& settings, bool launchAtLogin, bool recording);

private:
    QPushButton* m_hotkeyButton = nullptr;
    ToggleSwitch* m_autoSpeakSwitch = nullptr;
    ToggleSwitch* m_launchSwitch = nullptr;
    ToggleSwitch* m_historySwitch = nullptr;
    QLabel* m_historyHint = nullptr;
    QComboBox* m_voice = nullptr;
    QComboBox* m_rate = nullptr;
};

} // namespace sivra::ui
