#include "sivra/ui/settings_controller.h"

#include "sivra/platform/hotkey.h"
#include "sivra/ui/failure_text.h"
#include "sivra/ui/hotkey_recorder.h"
#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/settings_view.h"

#include <QKeyEvent>
#include <QPointer>
#include <QStackedWidget>

namespace sivra::ui {
SettingsController::SettingsController(services::SettingsModel& settings,
                                       platform::LaunchAtLogin& launchAtLogin,
                                       HotkeySetter& hotkeys, Tell tell)
    : m_settings(settings), m_launch(launchAtLogin), m_hotkeys(hotkeys), m_tell(std::move(tell)),
      m_launchAtLogin(launchAtLogin.isEnabled()) {}

void SettingsController::toggleAutoSpeak() {
    services::Settings changed = settings();
    changed.autoSpeak = !changed.autoSpeak;
    update(changed);
}

void SettingsController::chooseVoice(const QString& voice) {
    services::Settings changed = settings();
    changed.voice = voice;
    update(changed);
}

void SettingsController::chooseAccent(const QString& accent) {
    services::Settings changed = settings();
    changed.ipaAccent = accent == QLatin1String("uk") ? accent : QStringLiteral("us");
    update(changed);
}

void SettingsController::chooseSpeechRate(double rate) {
    services::Settings changed = settings();
    changed.speechRate = rate;
    update(changed);
}

void SettingsController::update(const services::Settings& changed) {
    if (!m_settings.update(changed))
        m_tell.message(settingsNotSavedMessage());
    renderView();
}

void SettingsController::toggleLaunchAtLogin() {
    const auto error = m_launchAtLogin ? m_launch.disable() : m_launch.enable();
    if (error)
        m_tell.message(launchAtLoginFailedMessage());
    else
        m_launchAtLogin = !m_launchAtLogin;
    renderView();
}

void SettingsController::startRecording(HotkeyTarget target) {
    m_recording = target;
    m_held.clear();
    renderView();
}

void SettingsController::stopRecording() {
    if (!recording())
        return;
    m_recording = HotkeyTarget::None;
    m_held.clear();
    renderView();
}

namespace {

Qt::KeyboardModifiers modifierOfKey(int key) {
    switch (key) {
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

QString heldText(Qt::KeyboardModifiers held) {
    QStringList parts;
    if (held & Qt::ControlModifier)
        parts << QStringLiteral("Ctrl");
    if (held & Qt::AltModifier)
        parts << QStringLiteral("Alt");
    if (held & Qt::ShiftModifier)
        parts << QStringLiteral("Shift");
    if (held & Qt::MetaModifier)
        parts << QStringLiteral("Super");
    return parts.isEmpty() ? QString() : parts.join(QLatin1Char('+')) + QStringLiteral("+…");
}

} // namespace

void SettingsController::release(const QKeyEvent& event) {
    if (!recording())
        return;
    // A release still reports the key let go among the modifiers.
    const QString held = heldText(event.modifiers() & ~modifierOfKey(event.key()));
    if (held != std::exchange(m_held, held))
        renderView();
}

void SettingsController::record(const QKeyEvent& event) {
    if (const Qt::KeyboardModifiers own = modifierOfKey(event.key()); own != Qt::NoModifier) {
        const QString held = heldText(event.modifiers() | own);
        if (held != std::exchange(m_held, held))
            renderView();
        return;
    }
    if (event.key() == Qt::Key_Escape) {
        stopRecording();
        return;
    }
    if (m_recording == HotkeyTarget::Region) {
        recordRegion(event);
        return;
    }
    const auto accelerator = usableAccelerator(event);
    if (!accelerator)
        return;
    QPointer<SettingsController> self(this);
    m_hotkeys.setHotkey(*accelerator,
                        [self, accelerator = *accelerator](const std::optional<QString>& error) {
                            if (self)
                                self->applyRecordedHotkey(accelerator, error);
                        });
}

// A combination that can be a hotkey, or none: a key that completes no
// combination keeps the recorder listening, and an editing shortcut is
// refused with a word.
std::optional<QString> SettingsController::usableAccelerator(const QKeyEvent& event) {
    const auto accelerator = acceleratorFromKeyEvent(keyStrokeOf(event));
    if (accelerator && isEditingShortcut(*accelerator)) {
        m_tell.message(
            hotkeyRefusedMessage(HotkeyRefusal::EditingShortcut, hotkeyText(*accelerator)));
        return std::nullopt;
    }
    return accelerator;
}

void SettingsController::tellHotkey() {
    const QString& stored = settings().hotkey;
    // A stored text that does not parse can't be the key in force, so the default is told in its
    // place.
    const QString inForce =
        platform::parseAccelerator(stored.toStdString()) ? stored : services::kDefaultHotkey;
    m_tell.hotkeyInForce(inForce);
}

void SettingsController::applyRecordedHotkey(const QString& accelerator,
                                             const std::optional<QString>& error) {
    if (!error) {
        services::Settings changed = settings();
        const QString previous = std::exchange(changed.hotkey, accelerator);
        if (m_settings.update(changed)) {
            tellHotkey();
            m_tell.message(QStringLiteral("热键已更新：") + hotkeyText(accelerator));
        } else {
            // The key in force stays the one the settings name, so the next
            // start does what this one shows.
            m_hotkeys.setHotkey(previous, [](const std::optional<QString>&) {});
            m_tell.message(settingsNotSavedMessage());
        }
    } else {
        m_tell.message(hotkeyRefusedMessage(HotkeyRefusal::Unavailable));
    }
    m_recording = HotkeyTarget::None;
    renderView();
}

void SettingsController::recordRegion(const QKeyEvent& event) {
    QString accelerator;
    if (event.key() != Qt::Key_Backspace && event.key() != Qt::Key_Delete) {
        const auto recorded = usableAccelerator(event);
        if (!recorded)
            return;
        if (platform::parseAccelerator(recorded->toStdString()) ==
            platform::parseAccelerator(settings().hotkey.toStdString())) {
            m_tell.message(hotkeyRefusedMessage(HotkeyRefusal::LookupsOwn));
            return;
        }
        accelerator = *recorded;
    }
    QPointer<SettingsController> self(this);
    m_hotkeys.setRegionHotkey(accelerator,
                              [self, accelerator](const std::optional<QString>& error) {
                                  if (self)
                                      self->applyRegionHotkey(accelerator, error);
                              });
}

void SettingsController::applyRegionHotkey(const QString& accelerator,
                                           const std::optional<QString>& error) {
    m_recording = HotkeyTarget::None;
    if (error) {
        m_tell.message(hotkeyRefusedMessage(HotkeyRefusal::Unavailable));
        renderView();
        return;
    }
    services::Settings changed = settings();
    const QString previous = std::exchange(changed.regionHotkey, accelerator);
    if (m_settings.update(changed)) {
        m_tell.message(accelerator.isEmpty()
                           ? QStringLiteral("截图识字热键已清除")
                           : QStringLiteral("截图识字热键已更新：") + hotkeyText(accelerator));
    } else {
        m_hotkeys.setRegionHotkey(previous, [](const std::optional<QString>&) {});
        m_tell.message(settingsNotSavedMessage());
    }
    renderView();
}

SettingsView& SettingsController::view(QStackedWidget& views, ViewReach reach) {
    if (m_view)
        return *m_view;
    m_viewReach = std::move(reach);
    m_view = new SettingsView(
        {[this] { startRecording(); }, [this] { toggleAutoSpeak(); },
         [this] { toggleLaunchAtLogin(); }, [this](const QString& voice) { chooseVoice(voice); },
         [this](double rate) { chooseSpeechRate(rate); },
         [this](const QString& accent) {
             chooseAccent(accent);
             m_viewReach.accentChosen();
         },
         m_viewReach.preview, m_viewReach.openTranslationServices, m_viewReach.toggleKeepHistory,
         m_viewReach.regionHotkey
             ? std::function<void()>([this] { startRecording(HotkeyTarget::Region); })
             : std::function<void()>()},
        &views);
    views.addWidget(m_view);
    renderView();
    return *m_view;
}

void SettingsController::renderView() {
    if (!m_view)
        return;
    m_view->render(settings(), m_launchAtLogin, m_recording, m_held);
    if (m_viewReach.serviceInUse)
        m_view->setServiceInUse(m_viewReach.serviceInUse());
}

} // namespace sivra::ui
