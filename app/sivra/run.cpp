#include "run.h"

#include "console.h"
#include "file_import.h"
#include "first_paint.h"
#include "hotkey_control.h"
#include "main_window.h"
#include "region_lookup.h"
#include "selection_capture.h"
#include "service_setup.h"
#include "start_trace.h"
#include "tray.h"
#include "trigger_command.h"
#include "word_senses.h"

#include "sivra/platform/appearance.h"
#include "sivra/platform/global_shortcut.h"
#include "sivra/platform/selection.h"
#include "sivra/services/anki.h"
#include "sivra/services/config_file.h"
#include "sivra/services/favorites.h"
#include "sivra/services/history.h"
#include "sivra/services/key_value_store.h"
#include "sivra/services/speech.h"
#include "sivra/services/translation_client.h"
#include "sivra/services/translation_config.h"
#include "sivra/services/user_settings.h"

#include "sivra/platform/launch_at_login.h"
#include "sivra/platform/single_instance.h"
#include "sivra/platform/window_presentation.h"
#include "sivra/ui/failure_text.h"
#include "sivra/ui/memory_policy.h"
#include "sivra/ui/popup.h"
#include "sivra/ui/style.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace sivra::app {
namespace {

// A compositor answers its registry in a millisecond; one that does not is
// not waited for long before the window.
constexpr int kWaylandProbeLimitMs = 300;

constexpr int kStartupFailure = 101;

// What the window does not need waits for its first paint, or this long.
constexpr int kAfterPaintLimitMs = 500;
// Long enough after that paint for the tray to settle.
constexpr int kWarmUpAfterMs = 250;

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
    QApplication::setApplicationVersion(QStringLiteral(SIVRA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.kestrun.sivradesktop"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Read as the PNG it is and nothing else: otherwise Qt loads every
    // image format plugin it has to ask whether it reads the file.
    QImageReader icon(QStringLiteral(":/icons/32x32.png"), "png");
    icon.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
}

// In a Wayland session SIVRA runs natively where the compositor offers a
// data-control protocol that tells the primary selection (sway and the
// other wlroots desktops): through it a program without focus, as a tray
// app waiting for a key is, may read what is highlighted. Where it tells
// only the clipboard (KDE Plasma 5.27) or there is none (GNOME), SIVRA runs
// through XWayland, whose PRIMARY those desktops keep in step with the
// Wayland one, and says so once. A platform the user chose is left alone.
void choosePlatform() {
#if !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    const platform::WaylandDataControl offered =
        platform::probeWaylandDataControl(kWaylandProbeLimitMs);
    if (offered == platform::WaylandDataControl::Primary)
        return;
    const bool clipboardOnly = offered == platform::WaylandDataControl::ClipboardOnly;
    const QString what = clipboardOnly
                             ? QStringLiteral("this Wayland desktop's data-control protocol gives "
                                              "no primary selection")
                             : QStringLiteral("this Wayland desktop offers no data-control "
                                              "protocol");
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        printLine(QStringLiteral("[SIVRA] %1: the selection is read through XWayland (see "
                                 "README, Wayland)")
                      .arg(what));
    } else if (clipboardOnly) {
        printLine(QStringLiteral("[SIVRA] %1 and there is no XWayland: the hotkey reads the "
                                 "clipboard; copy the text first (see README, Wayland)")
                      .arg(what));
    } else {
        printLine(QStringLiteral("[SIVRA] %1 and there is no XWayland: the hotkey cannot read "
                                 "the selection; use sivra lookup (see README, Wayland)")
                      .arg(what));
    }
#endif
}

void startRegionLookup(RegionLookup* lookup) {
    if (lookup)
        lookup->start();
}

platform::CaptureMode configuredCaptureMode() {
    return platform::captureModeFromSetting(services::settingValue(QStringLiteral("CAPTURE_MODE")));
}

void sayGuardOff(const QString& why) {
    printLine(QStringLiteral("[SIVRA] single-instance guard off (%1); more than one copy may run")
                  .arg(why));
}

// False when an earlier copy runs and was handed this launch's arguments.
// Without a guard this copy runs, and says so.
bool becameFirstCopy(platform::SingleInstanceGuard& guard) {
    switch (guard.start({QDir::currentPath(), QApplication::arguments()})) {
    case platform::SingleInstanceGuard::Start::HandedOver:
        return false;
    case platform::SingleInstanceGuard::Start::Unguarded:
        sayGuardOff(guard.unguardedReason());
        break;
    case platform::SingleInstanceGuard::Start::Primary:
        break;
    }
    guard.setGuardLostHandler(sayGuardOff);
    return true;
}

// Said once for each cause, not at every lookup; the history view says it
// for as long as it lasts, with the way out.
void tellHistoryFailures(services::History& history, ui::Popup* popup) {
    history.setFailureHandler(
        [popup, told = std::make_shared<QSet<int>>()](services::HistoryFailure failure) {
            if (told->contains(int(failure)))
                return;
            told->insert(int(failure));
            popup->showMessage(ui::historyNotKeptMessage(failure), ui::kPathMessageMs);
        });
}

// The tray's icon and menu, in step with the popup's hotkey, history switch
// and look; none when the desktop hosts no tray, which ends the program.
std::unique_ptr<Tray> makeTray(MainWindow& window, ui::Popup* popup,
                               const services::Settings& settings,
                               const std::unique_ptr<RegionLookup>& regionLookup) {
    auto tray = std::make_unique<Tray>(
        window, Tray::Views{[popup] { popup->openFavorites(); }, [popup] { popup->openSettings(); },
                            [popup] { popup->openHistory(); },
                            [popup](bool paused) { popup->setKeepHistory(!paused); },
                            [&regionLookup] { startRegionLookup(regionLookup.get()); }});
    QString error;
    if (!tray->create(error)) {
        QApplication::exit(startupFailure(error));
        return nullptr;
    }
    tray->setHotkey(settings.hotkey); // the one in force
    tray->setHistoryPaused(!settings.keepHistory);
    tray->setStyleSheet(ui::Style::current().menuStyleSheet());
    return tray;
}

// Keys kept in the keyring come over D-Bus, after the first paint.
void loadKeysAfterPaint(ui::Popup* popup, services::Translator& translator,
                        platform::SecretStore& keyring) {
    afterFirstPaint(popup, kAfterPaintLimitMs, [&translator, &keyring] {
        loadKeys(translator.config(), keyring, [&translator](services::TranslationConfig config) {
            warnIfKeyringSilent(config, "[SIVRA] ");
            translator.reconfigure(std::move(config));
        });
    });
}

// The popup and the tray's menu in the desktop's look, now and as it
// changes.
void followAppearance(platform::AppearanceWatcher& appearance, ui::Popup* popup,
                      const std::unique_ptr<Tray>& tray) {
    popup->applyAppearance(appearance.state().dark, appearance.state().composited);
    appearance.setHandler([popup, &tray](const platform::AppearanceState& state) {
        popup->applyAppearance(state.dark, state.composited);
        if (tray)
            tray->setStyleSheet(ui::Style::current().menuStyleSheet());
    });
}

// A user's first press comes a second or more after the window shows; what
// that lookup would pay once is paid before it.
void warmUpSoon(ui::Popup* popup) {
    markStart("tray");
    QTimer::singleShot(kWarmUpAfterMs, popup, [popup] {
        popup->warmUp();
        markStart("warm");
        ui::releaseWhenIdle(0);
    });
}

// The hotkeys and a later launch (`sivra trigger` does what the hotkey
// does) start a capture; a plain later launch brings the popup forward.
void wireTriggers(platform::GlobalShortcut& shortcut, platform::GlobalShortcut& regionShortcut,
                  platform::SingleInstanceGuard& guard, SelectionCapture& capture,
                  const std::unique_ptr<RegionLookup>& regionLookup, MainWindow& window) {
    shortcut.setHandler([&capture, &shortcut](bool pressed) {
        if (!pressed)
            return;
        platform::useActivationToken(shortcut.takeActivationToken());
        capture.start();
    });
    regionShortcut.setHandler([&regionLookup, &regionShortcut](bool pressed) {
        if (!pressed)
            return;
        platform::useActivationToken(regionShortcut.takeActivationToken());
        startRegionLookup(regionLookup.get());
    });
    guard.setHandler(
        [&window, &capture, &regionLookup](const platform::SingleInstanceGuard::Message& message) {
            if (isRegionTrigger(message))
                startRegionLookup(regionLookup.get());
            else if (isTrigger(message))
                capture.start();
            else
                showMainWindow(&window);
        });
}

} // namespace

int run(int argc, char** argv) {
    if (!hasDisplay())
        return startupFailure(QStringLiteral("no display to show the window on"));
    choosePlatform();
    QApplication app(argc, argv);
    describeApplication();
    markStart("application");

    // The single-instance guard comes first: a second copy hands over before
    // it creates anything.
    platform::SingleInstanceGuard guard(platform::SingleInstanceGuard::defaultSocketPath());
    if (!becameFirstCopy(guard))
        return 0;

    markStart("guard");
    // The user's data, read once; the models write each change.
    services::FileKeyValueStore store;
    services::SettingsModel settings(store);
    services::FavoritesModel favorites(store);
    // Opened on its own thread at the first lookup, not at start.
    services::History history;
    history.setPolicy(settings.settings().keepHistory, settings.settings().historyLimit);
    services::AnkiConnect anki;
    markStart("stores");

    const auto launchAtLogin = platform::createLaunchAtLogin();
    const auto shortcut = platform::createGlobalShortcut();
    HotkeyControl hotkeys(*shortcut, printLine);
    const auto regionShortcut = platform::createGlobalShortcut(platform::regionShortcut());
    hotkeys.setRegionShortcut(regionShortcut.get());
    services::OcrService ocr(services::loadOcrConfig());
    FileImport imports(ocr);
    const services::TranslationConfig translation = services::loadTranslationConfig();
    services::Translator translator(translation);
    warnIfTranslationRefused(translator.client());
    const auto keyring = platform::createSecretStore();
    ServiceSetup serviceSetup(translator, *keyring);
    TranslatorWordSenses wordSenses(translator);
    // Started on the first utterance, which waits for the words' first paint.
    services::SpeechHelper speaker;
    markStart("services");

    MainWindow window;
    window.centre();
    platform::setAccessoryActivationPolicy();
    // Made after the window shows (see below).
    std::unique_ptr<Tray> tray;

    // The look is known before the popup is made, which is then styled once.
    platform::AppearanceWatcher appearance;
    ui::Style::setCurrent(appearance.state().dark, appearance.state().composited);

    // 截图识字 reaches the popup it shows its text in; made right after it.
    std::unique_ptr<RegionLookup> regionLookup;
    auto* popup = new ui::Popup(
        {.importer = imports,
         .hotkeys = hotkeys,
         .translate = translator.translateFunction(),
         .settings = settings,
         .favorites = favorites,
         .speaker = speaker,
         .launchAtLogin = *launchAtLogin,
         .translationNotSetUp = !translation.configured(),
         .translationSetup = &serviceSetup,
         .hotkeyChanged =
             [&tray](const QString& accelerator) {
                 if (tray)
                     tray->setHotkey(accelerator);
             },
         .history = &history,
         .translationService =
             [&translator] { return services::providerId(translator.config().provider); },
         .historyKeepingChanged =
             [&tray](bool keep) {
                 if (tray)
                     tray->setHistoryPaused(!keep);
             },
         .anki = &anki,
         .ankiAudio =
             [&anki, &settings](const QString& text, auto done) {
                 services::renderSpeech(text, settings.settings().speech(), &anki, std::move(done));
             },
         .captureRegion = [&regionLookup] { startRegionLookup(regionLookup.get()); },
         .wordSenses = &wordSenses});
    regionLookup = std::make_unique<RegionLookup>([] { return platform::createScreenGrabber(); },
                                                  imports, window, *popup, printLine);
    tellHistoryFailures(history, popup);
    window.setPopup(popup);
    markStart("popup");
    followAppearance(appearance, popup, tray);
    markFirstPaint(popup);
    showMainWindow(&window);
    markStart("shown");
    loadKeysAfterPaint(popup, translator, *keyring);
    // The tray icon asks the session bus whether the desktop hosts status
    // notifier items (and, with no bus running, forks dbus-launch), and its
    // menu costs milliseconds more: both wait for the window's first paint.
    afterFirstPaint(popup, kAfterPaintLimitMs, [&tray, &window, &settings, &regionLookup, popup] {
        tray = makeTray(window, popup, settings.settings(), regionLookup);
        if (tray)
            warmUpSoon(popup);
    });

    SelectionCapture capture(platform::createSelectionSource(configuredCaptureMode()), window,
                             [popup](const QString& text, bool fromClipboardFallback) {
                                 popup->lookUpSelection(text, fromClipboardFallback);
                             });
    wireTriggers(*shortcut, *regionShortcut, guard, capture, regionLookup, window);
    // Registered once. A desktop portal may take its time to answer (it can
    // ask the user); everything above already works meanwhile.
    hotkeys.registerAtStart(settings.settings().hotkey);
    hotkeys.registerRegionAtStart(settings.settings().regionHotkey);

    return QApplication::exec();
}

} // namespace sivra::app
