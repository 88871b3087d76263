#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/ui/anki_controller.h"
#include "sivra/ui/failure_text.h"
#include "sivra/ui/favorites_controller.h"
#include "sivra/ui/history_controller.h"
#include "sivra/ui/import_control.h"
#include "sivra/ui/lookup_session.h"
#include "sivra/ui/lookup_state.h"
#include "sivra/ui/message_times.h"
#include "sivra/ui/popup_context.h"
#include "sivra/ui/settings_controller.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace sivra::ui {

class ActionBar;
class ActionMenu;
class FavoritesView;
class HistoryView;
class SpeechControl;
class LookupView;
class ResultView;
class SettingsView;
class TranslationServicesView;
class WordCardController;

using services::Favorite;
using services::Settings;

// The copied text: the English text, the phonetics, the translation, one
// per line, trimmed at both ends.
QString copyTextOf(const engine::LookupResult& result);

// The popup: everything drawn inside the window "main". It reaches the rest
// of the program only through its `PopupContext`.
class Popup : public QWidget, private LookupObserver {
public:
    enum class View { Lookup, Favorites, Settings, TranslationServices, History };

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
    // the fonts of the words and their IPA, the result view's drawing, and
    // (with auto-speak) the speech helper's start. A popup that has looked
    // something up already is warm: nothing is done.
    void warmUp();
    // Speaks with the voice and rate the settings name. Asked by the user
    // (a button, a word, a favorite), a failure to be heard is said each
    // time; for auto-speak, once a run.
    void speak(const QString& text, bool userAsked = true);

    void toggleFavorite();
    void copyResult();
    void importImage();
    void importFile();
    // 截图识字: the program recognises the region the user picked; the
    // popup says it is being read, then looks up what came back or says
    // why nothing did.
    void showRecognising();
    void showRecognisedRegion(const services::TextOutcome& read);
    void makePoster();
    void toggleMenu();
    void openFavorites();
    void openHistory();
    void openSettings();
    // Shows an entry's stored result at once, with no request to the
    // service; an entry kept without its translation is looked up again.
    void openHistoryEntry(const services::HistoryEntry& entry);
    // Pauses or resumes recording (the settings' switch, the tray's item,
    // the history view's line).
    void setKeepHistory(bool keep);
    // The shown result as a card in Anki, through AnkiConnect.
    void addToAnki();
    // Asks where, then writes the favorites or the history as a file for
    // Anki's import.
    void exportToAnki(bool history);
    // The translation services page; "← 返回" leads back to where it was
    // opened from.
    void openTranslationServices();
    // A service was saved: the set-up hints go.
    void translationSetUp();
    // Asks for the result's translation again after a failure another try may
    // mend (a slow, absent or busy service): 重试 on the state line.
    void retryTranslation();
    void setView(View view);
    // Light or dark, and whether see-through corners can be drawn; repaints
    // everything in the new look.
    void applyAppearance(bool dark, bool composited);
    // The IPA accent the settings name (美式, 英式), the result on screen
    // read again in it.
    void applyAccent();

    // State, for the program's wiring and for tests.
    const std::optional<engine::LookupResult>& result() const { return m_session.result(); }
    bool busy() const { return m_session.busy(); }
    bool translationPending() const { return m_session.translationPending(); }
    // A long text's words are being annotated off the popup's thread.
    bool annotating() const { return m_session.annotating(); }
    View view() const { return m_view; }
    QString message() const { return m_message; }
    // What the popup is reading a file, an image or a region for, or empty.
    QString reading() const { return m_reading; }
    // Whether the result on screen is shown (not set aside for a reading).
    bool resultShown() const { return result().has_value() && !m_resultSetAside; }
    using StateAction = ui::StateAction;
    using StateLine = ui::StateLine;
    StateLine stateLine() const;
    bool canRetry() const;
    static QString pageTitle(View view);
    void actOnStateLine(StateAction action);
    void startReading(const QString& what);
    bool isFavorite() const { return m_isFavorite; }
    bool justCopied() const { return m_justCopied; }
    bool menuOpen() const { return m_menuOpen; }
    LookupView* lookupView() const { return m_lookupView; }
    bool recording() const { return m_settingsControl.recording(); }
    bool launchAtLogin() const { return m_settingsControl.launchAtLogin(); }
    const Settings& settings() const { return m_settingsControl.settings(); }
    const QList<Favorite>& favorites() const { return m_favoritesControl.list(); }
    HistoryView* historyViewIfMade() const { return m_history.viewIfMade(); }
    SettingsView* settingsViewIfMade() const { return m_settingsView; }
    // Whether AnkiConnect answered the last time the menu asked; none
    // until it has.
    std::optional<bool> ankiReachable() const { return m_ankiControl.reachable(); }
    ResultView* resultView() const;

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTitleBar();
    void refresh();
    void ensureMenu();
    void refreshSettings();
    FavoritesView& favoritesView();
    HistoryView& historyView();
    // Records the lookup once all its words are in, and its translation
    // when that comes.
    void recordLookup(const engine::LookupResult& result);
    void recordTranslation(const engine::LookupResult& result);
    SettingsView& settingsView();
    TranslationServicesView& translationServicesView();
    QWidget* viewWidget(View view);
    // What the lookup session says to paint.
    void lookupStarted() override;
    void wordsShown(const engine::LookupResult& result, bool first, bool complete) override;
    void translationShown(const engine::LookupResult& result) override;
    void removeFavoriteEntry(const Favorite& entry);
    void restoreFavoriteEntry(const Favorite& favorite, qsizetype index);
    void favoritesChanged();
    void schedule(int milliseconds, std::function<void()> task);

    PopupContext m_context;
    LookupSession m_session;
    FavoritesController m_favoritesControl;
    SettingsController m_settingsControl;
    HistoryController m_history;
    ImportControl m_imports;
    TranslationState m_translationState = TranslationState::Ready;
    // A lookup run again once a service was saved: it keeps the view and
    // says nothing aloud.
    bool m_refreshing = false;
    AnkiController m_ankiControl;
    bool m_isFavorite = false;
    bool m_justCopied = false;
    bool m_menuOpen = false;
    View m_view = View::Lookup;
    QString m_message;
    bool m_nextFromClipboard = false; // for the lookup about to start
    bool m_fromClipboard = false;     // the result on screen came from the clipboard
    QLabel* m_pageTitle = nullptr;
    // What a file, an image or a region is being read for ("识别中…"),
    // while it is; the earlier result is then set aside until a new one.
    QString m_reading;
    bool m_resultSetAside = false;
    quint64 m_messageGeneration = 0;
    // Auto-speak waits until the words are on screen: nothing about speech
    // runs on the road from the hotkey to the painted words.
    std::unique_ptr<SpeechControl> m_speech;

    QPushButton* m_close = nullptr;
    QPushButton* m_back = nullptr;
    QStackedWidget* m_views = nullptr;
    LookupView* m_lookupView = nullptr;
    std::unique_ptr<WordCardController> m_wordCards;
    FavoritesView* m_favoritesView = nullptr;          // made on first use
    SettingsView* m_settingsView = nullptr;            // made on first use
    TranslationServicesView* m_servicesView = nullptr; // made on first use
    View m_servicesFrom = View::Lookup;
    ActionBar* m_actionBar = nullptr;
    ActionMenu* m_menu = nullptr; // made when first opened
    std::unique_ptr<FileDialog> m_ownDialog;
    std::unique_ptr<PosterOutput> m_ownPosterOutput;
    QLabel* m_stateLine = nullptr;
    QLabel* m_messageLine = nullptr;
};

} // namespace sivra::ui
