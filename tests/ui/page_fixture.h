/*
 * Builds a popup page whose translation, clock, store, dialog and other outside parts are members
 * that a test can set and inspect. The window owns the page and is declared after the fakes, so at
 * the end of a test both go before anything they use.
 */
#pragma once

// A popup page in a 440 × 340 window, with every outside part faked.

#include "page_fakes.h"

#include "sivra/services/key_value_store.h"
#include "sivra/ui/popup_page.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace sivra::testing {

class PageTest : public ::testing::Test {
protected:
    void SetUp() override { createPage(); }

    // May be called again to imitate a new start: the old window takes its page with it, while the
    // store and the fakes keep their contents. m_host also keeps the old page's listeners, so
    // clear them before emitting another event.
    void createPage() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(440, 340);
        m_page = new ui::PopupPage({m_host, m_translation.function(), m_store, m_speaker, m_launch,
                                    m_clock.scheduler(), [] { return qint64(1700000000000); },
                                    &m_dialog, &m_posterOutput,
                                    [this](const QString& text) {
                                        m_copied << text;
                                        return !m_clipboardFails;
                                    },
                                    m_hint},
                                   m_window.get());
        m_page->resize(440, 340);
        m_window->show();
    }

    // A Latin text needs only the Chinese translation.
    void lookUp(const QString& text, engine::Translation chinese) {
        // Needs an empty translation queue. A failed assertion returns from this helper only, and
        // the calling test goes on.
        m_host.emitEvent(ui::kSelectionEvent, text);
        ASSERT_EQ(m_translation.pending.size(), 1u);
        m_translation.answer(std::move(chinese));
    }

    FakeHost m_host;
    FakeTranslation m_translation;
    services::MemoryKeyValueStore m_store;
    FakeSpeaker m_speaker;
    platform::NullLaunchAtLogin m_launch;
    FakeClock m_clock;
    FakeDialog m_dialog;
    FakePosterOutput m_posterOutput;
    QStringList m_copied;
    bool m_clipboardFails = false;
    QString m_hint;
    std::unique_ptr<QWidget> m_window;
    ui::PopupPage* m_page = nullptr;
};

} // namespace sivra::testing
