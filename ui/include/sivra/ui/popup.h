#pragma once

#include "sivra/ui/anki_controller.h"
#include "sivra/ui/favorites_controller.h"
#include "sivra/ui/history_controller.h"
#include "sivra/ui/import_control.h"
#include "sivra/ui/lookup_session.h"
#include "sivra/ui/lookup_state.h"
#include "sivra/ui/message_times.h"
#include "sivra/ui/popup_context.h"
#include "sivra/ui/popup_pages.h"
#include "sivra/ui/settings_controller.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace sivra::ui {

class ActionBar;
class LookupView;
class NoticeLines;
class ResultView;
class SpeechControl;
class TranslationServicesView;
class WordCardController;

// The popup: everything drawn inside the window "main". It reaches the rest
// of the program only through its `PopupContext`.
class Popup : public QWidget, private LookupObserver {
public:
    using View = PopupView;

    explicit Popup(PopupContext context, QWidget* parent = nullptr);
    ~Popup() override;

    // A selection captured by the hotkey: looked up like any other text,
    // and written to the event log as the selection.
    // `fromClipboardFallback`: nothing was highlighted and the clipboard was
    // read; such a lookup is not kept in the history unless it is kept as a
    // favorite (the clipboard may hold a password copied long ago).
    void lookUpSelection(const QString& text, bool fromClipboardFallback = false);
    // The lookup flow; `done` runs when the lookup has finished (not for a
    // blank text, which changes nothing).
    void runLookup(const QString& text, std::function<void()> done = {});
    // A passing notice (copied, saved, a file's error): shown for a few
    // seconds in a line of its own, never over a lasting state.
    void showMessage(const QString& text, int milliseconds = kMessageMs);
    // Pays, while the popup idles, what the first lookup would pay once:
    // the fonts, the result view's drawing, and (with auto-speak) the
    // speech helper's start. A popup that has looked something up is warm.
    void warmUp();
    // Speaks with the voice and rate the settings name. Asked by the user
    // (a button, a word, a favorite), a failure to be heard is said each
    // time; for auto-speak, once a run.
    void speak(const QString& text, bool userAsked = true);

    void toggleFavorite();
    void copyResult();
    // 截图识字: the program recognises the region the user picked; the
    // popup says it is being read, then looks up what came back or says
    // why nothing did.
    void showRecognising();
    void showRecognisedRegion(const services::TextOutcome& read);
    void makePoster();
    void toggleMenu();
    void openFavorites();
    void openHistory();
    void openSettings() { setView(View::Settings); }
    // Pauses or resumes recording (the settings' switch, the tray's item,
    // the history view's line).
    void setKeepHistory(bool keep);
    // The shown result as a card in Anki, through AnkiConnect.
    void addToAnki();
    // Asks where, then writes the favorites or the history as a file for
    // Anki's import.
    void exportToAnki(bool history) { m_ankiControl.exportToFile(history); }
    // A service was saved: the set-up hints go, and a result whose
    // translation failed is asked for again.
    void translationSetUp();
    void setView(View view);
    // Light or dark, and whether see-through corners can be drawn; repaints
    // everything in the new look.
    void applyAppearance(bool dark, bool composited);

    // State, for the program's wiring and for tests.
    const std::optional<engine::LookupResult>& result() const { return m_session.result(); }
    bool busy() const { return m_session.busy(); }
    bool translationPending() const { return m_session.translationPending(); }
    // A long text's words are being annotated off the popup's thread.
    bool annotating() const { return m_session.annotating(); }
    View view() const { return m_pages->view(); }
    QString message() const;
    // What the popup is reading a file, an image or a region for, or empty.
    QString reading() const { return m_imports.reading(); }
    // Whether the result on screen is shown (not set aside for a reading).
    bool resultShown() const { return result().has_value() && !m_imports.resultSetAside(); }
    StateLine stateLine() const;
    // After a failure another try may mend (重试 on the state line).
    bool canRetry() const;
    bool isFavorite() const { return m_isFavorite; }
    bool justCopied() const { return m_justCopied; }
    bool menuOpen() const { return m_menuOpen; }
    LookupView* lookupView() const { return m_lookupView; }
    bool recording() const { return m_settingsControl.recording(); }
    bool launchAtLogin() const { return m_settingsControl.launchAtLogin(); }
    const services::Settings& settings() const { return m_settingsControl.settings(); }
    const QList<services::Favorite>& favorites() const { return m_favoritesControl.list(); }
    HistoryView* historyViewIfMade() const { return m_history.viewIfMade(); }
    SettingsView* settingsViewIfMade() const { return m_settingsControl.viewIfMade(); }
    // Whether AnkiConnect answered the last time the menu asked; none
    // until it has.
    std::optional<bool> ankiReachable() const { return m_ankiControl.reachable(); }
    ResultView* resultView() const;

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    QWidget* makePage(View view, QStackedWidget& stack);
    void actOnStateLine(StateAction action);
    void retryTranslation();
    void openTranslationServices();
    void openHistoryEntry(const services::HistoryEntry& entry);
    // The IPA accent the settings name, the result on screen read again.
    void applyAccent();
    // Looks the result up again where the user is, quietly (`answers`: stored).
    void lookUpAgain(engine::TranslateFunction answers = {});
    // What the lookup session says to paint.
    void lookupStarted() override;
    void wordsShown(const engine::LookupResult& result, bool first, bool complete) override;
    void translationShown(const engine::LookupResult& result) override;
    // The ☆ follows a change of the list.
    void followFavorites();
    void schedule(int milliseconds, std::function<void()> task);

    PopupContext m_context;
    LookupSession m_session;
    FavoritesController m_favoritesControl;
    SettingsController m_settingsControl;
    HistoryController m_history;
    ImportControl m_imports;
    AnkiController m_ankiControl;
    TranslationState m_translationState = TranslationState::Ready;
    // A lookup run again once a service was saved: it keeps the view and
    // says nothing aloud.
    bool m_refreshing = false;
    bool m_isFavorite = false;
    bool m_justCopied = false;
    bool m_menuOpen = false;
    bool m_nextFromClipboard = false; // for the lookup about to start
    // Auto-speak waits until the words are on screen: nothing about speech
    // runs on the road from the hotkey to the painted words.
    std::unique_ptr<SpeechControl> m_speech;

    std::unique_ptr<PopupPages> m_pages;
    NoticeLines* m_notices = nullptr;
    LookupView* m_lookupView = nullptr;
    std::unique_ptr<WordCardController> m_wordCards;
    TranslationServicesView* m_servicesView = nullptr; // made on first use
    ActionBar* m_actionBar = nullptr;
    std::unique_ptr<FileDialog> m_ownDialog;
    std::unique_ptr<PosterOutput> m_ownPosterOutput;
};

} // namespace sivra::ui
