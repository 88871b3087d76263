#pragma once

// A popup in a 440 × 340 window, with every outside part faked.

#include "popup_fakes.h"

#include "sivra/services/key_value_store.h"
#include "sivra/ui/popup.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace sivra::testing {

class PopupFixture : public ::testing::Test {
protected:
    void SetUp() override { createPopup(); }

    // A new popup, with the settings and favorites read again from the
    // store, as at a start of the program.
    void createPopup() {
        // What the popup before asked for later dies with it, as a QTimer
        // bound to it would.
        m_clock.tasks.clear();
        m_window = std::make_unique<QWidget>();
        m_window->resize(440, 340);
        m_settings.emplace(m_store);
        m_favorites.emplace(m_store);
        m_popup = new ui::Popup(
            {.importer = m_importer,
             .hotkeys = m_hotkeys,
             .translate = m_translation.function(),
             .settings = *m_settings,
             .favorites = *m_favorites,
             .speaker = m_speaker,
             .launchAtLogin = m_launch,
             .schedule = m_clock.scheduler(),
             .now = [] { return qint64(1700000000000); },
             .dialog = &m_dialog,
             .posterOutput = &m_posterOutput,
             .copyText =
                 [this](const QString& text) {
                     m_copied << text;
                     return !m_clipboardFails;
                 },
             .translationNotSetUp = m_notSetUp,
             .translationSetup = &m_setup,
             .hotkeyChanged = [this](const QString& accelerator) { m_toldHotkeys << accelerator; },
             .history = m_history,
             .translationService = [] { return QStringLiteral("mymemory"); },
             .historyKeepingChanged = [this](bool keep) { m_toldKeeping << keep; },
             .anki = m_anki,
             .ankiAudio = {},
             .captureRegion = m_offerRegion ? std::function<void()>([this] { ++m_regionStarts; })
                                            : std::function<void()>(),
             .wordSenses = m_wordSenses},
            m_window.get());
        m_popup->resize(440, 340);
        m_window->show();
    }

    // A Latin text needs only the Chinese translation.
    void lookUp(const QString& text, engine::Translation chinese) {
        m_popup->lookUpSelection(text);
        // Exactly one request may be waiting, so answer any earlier lookup first. On failure only
        // this helper returns, not the test.
        ASSERT_EQ(m_translation.pending.size(), 1u);
        m_translation.answer(std::move(chinese));
    }

    FakeImporter m_importer;
    FakeHotkeys m_hotkeys;
    FakeTranslation m_translation;
    FakeTranslationSetup m_setup;
    services::MemoryKeyValueStore m_store;
    std::optional<services::SettingsModel> m_settings;
    std::optional<services::FavoritesModel> m_favorites;
    FakeSpeaker m_speaker;
    platform::NullLaunchAtLogin m_launch;
    FakeClock m_clock;
    FakeDialog m_dialog;
    FakePosterOutput m_posterOutput;
    QStringList m_copied;
    bool m_clipboardFails = false;
    bool m_notSetUp = false;
    QStringList m_toldHotkeys;
    // None unless a suite gives them before createPopup().
    services::History* m_history = nullptr;
    services::AnkiConnect* m_anki = nullptr;
    QList<bool> m_toldKeeping;
    // 截图识字 is offered when a suite sets this before createPopup().
    bool m_offerRegion = false;
    // What the word cards ask of a service, when a suite gives it.
    ui::WordSensesSource* m_wordSenses = nullptr;
    // Stays 0 while m_offerRegion is false, since the popup then gets an empty function.
    int m_regionStarts = 0;
    std::unique_ptr<QWidget> m_window;
    ui::Popup* m_popup = nullptr;
};

} // namespace sivra::testing
