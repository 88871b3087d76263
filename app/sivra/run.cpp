#include "run.h"

#include "commands.h"
#include "host_bridge.h"
#include "hotkey_control.h"
#include "main_window.h"
#include "selection_capture.h"
#include "tray.h"
#include "trigger_command.h"

#include "sivra/platform/appearance.h"
#include "sivra/platform/global_shortcut.h"
#include "sivra/platform/selection.h"
#include "sivra/services/key_value_store.h"
#include "sivra/services/settings.h"
#include "sivra/services/translation_client.h"
#include "sivra/ui/speaker.h"

#include "sivra/platform/launch_at_login.h"
#include "sivra/platform/single_instance.h"
#include "sivra/platform/window_presentation.h"
#include "sivra/ui/popup_page.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

#include <cstdio>
#include <cstdlib>

namespace sivra::app {
namespace {

constexpr int kStartupFailure = 101;

int startupFailure(const QString& message) {
    std::fprintf(stderr, "sivra: %s\n", message.toLocal8Bit().constData());
    return kStartupFailure;
}

// Without a display Qt would abort; a clear message and status are kinder.
bool hasDisplay() {
#if defined(Q_OS_MACOS)
    return true;
#else
    return std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") ||
           std::getenv("WAYLAND_DISPLAY");
#endif
}

// Identity and lifetime: the application lives in the tray, so hiding its
// one window must not end it.
void describeApplication() {
    QApplication::setApplicationName(QStringLiteral("SIVRA"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    QApplication::setDesktopFileName(QStringLiteral("com.kestrun.sivradesktop"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/32x32.png")));
}

// In a Wayland session SIVRA runs through XWayland unless the user chose a
// platform: the selection is read from XWayland's PRIMARY, which GNOME and
// KDE keep in step with the Wayland selections, and `sivra trigger` (bound
// as a desktop shortcut) stands in for the global key grab that Wayland does
// not give. Natively on Wayland a client may read the selection only while
// it has focus, which a tray app waiting for a key does not.
void preferXWayland() {
#if !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
#endif
}

platform::CaptureMode configuredCaptureMode() {
    return platform::captureModeFromSetting(services::settingValue(QStringLiteral("CAPTURE_MODE")));
}

} // namespace

int run(int argc, char** argv) {
    if (!hasDisplay())
        return startupFailure(QStringLiteral("no display to show the window on"));
    preferXWayland();
    QApplication app(argc, argv);
    describeApplication();

    // Facilities, in start-up order. The single-instance guard comes first:
    // a second copy hands over before it creates anything.
    platform::SingleInstanceGuard guard(platform::SingleInstanceGuard::defaultSocketPath());
    switch (guard.start({QDir::currentPath(), QApplication::arguments()})) {
    case platform::SingleInstanceGuard::Start::HandedOver:
        return 0;
    case platform::SingleInstanceGuard::Start::Unguarded:
        std::fprintf(stderr, "[SIVRA] single-instance guard off (%s); more than one copy may run\n",
                     guard.unguardedReason().toLocal8Bit().constData());
        break;
    case platform::SingleInstanceGuard::Start::Primary:
        break;
    }
    const auto launchAtLogin = platform::createLaunchAtLogin();
    const auto shortcut = platform::createGlobalShortcut();
    HotkeyControl hotkeys(*shortcut);

    services::OcrService ocr(services::loadOcrConfig());
    CommandDispatcher dispatcher;
    registerCommands(dispatcher, &hotkeys, &ocr);
    HostBridge host(dispatcher);

    // The page's own resources: translation, storage, speech.
    const services::TranslationConfig translation = services::loadTranslationConfig();
    services::TranslationClient translator(translation);
    translator.warnIfRefused();
    services::FileKeyValueStore store;
    const auto speaker = ui::createSpeaker();

    MainWindow window;
    window.centre();

    // The setup step, before the page: the default hotkey is registered
    // first, and the page then re-applies a stored choice over it.
    platform::setAccessoryActivationPolicy();
    Tray tray(window);
    QString error;
    if (!tray.create(error))
        return startupFailure(error);
    hotkeys.registerDefault();

    auto* page = new ui::PopupPage(
        {.host = host,
         .translate = translator.translateFunction(),
         .store = store,
         .speaker = *speaker,
         .launchAtLogin = *launchAtLogin,
         .translationHint = translation.configured() ? QString() : ui::kNoTranslationHint,
         .hotkeyChanged = [&tray](const QString& accelerator) { tray.setHotkey(accelerator); }});
    window.setPage(page);
    // The translation line says what went wrong in a few words.
    translator.setFailureReporter([page = QPointer<ui::PopupPage>(page)](const QString& why) {
        if (page)
            page->noteTranslationFailure(why);
    });
    platform::AppearanceWatcher appearance;
    page->applyAppearance(appearance.state().dark, appearance.state().composited);
    appearance.setHandler([page](const platform::AppearanceState& state) {
        page->applyAppearance(state.dark, state.composited);
    });
    showMainWindow(&window);

    SelectionCapture capture(platform::createSelectionSource(configuredCaptureMode()), window,
                             host);
    shortcut->setHandler([&capture](bool pressed) {
        if (pressed)
            capture.start();
    });
    // A later launch brings the popup forward; `sivra trigger` does what
    // the hotkey does.
    guard.setHandler([&window, &capture](const platform::SingleInstanceGuard::Message& message) {
        if (isTrigger(message))
            capture.start();
        else
            showMainWindow(&window);
    });

    return QApplication::exec();
}

} // namespace sivra::app
