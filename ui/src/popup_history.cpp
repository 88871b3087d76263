// The popup's side of the history and Anki: which lookups are recorded,
// the history view's actions, the switch that pauses it, and cards for
// Anki.

#include "sivra/engine/annotate.h"

#include "sivra/services/anki.h"
#include "sivra/ui/failure_text.h"
#include "sivra/ui/history_view.h"
#include "sivra/ui/popup.h"

#include <QStackedWidget>

namespace sivra::ui {
namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

services::AnkiNote noteOf(const engine::LookupResult& result) {
    return {fromStd(result.englishText), fromStd(engine::phoneticLine(result.words)),
            fromStd(result.translation.value_or("")),
            result.translatedFrom ? fromStd(*result.translatedFrom) : QString()};
}

} // namespace

// Every lookup the popup shows is kept, whatever its translation did;
// a refresh with a new service and the clipboard's lookups are not.
void Popup::recordLookup(const engine::LookupResult& result) {
    if (!m_refreshing && !m_fromClipboard)
        m_history.recordLookup(result);
}

// A long text is recorded once all its words are in, with whatever
// translation came by then.
void Popup::recordTranslation(const engine::LookupResult& result) {
    if (!m_fromClipboard && m_session.allWordsShown())
        m_history.recordTranslation(result);
}

void Popup::openHistory() {
    if (!m_history.available())
        return;
    m_menuOpen = false;
    historyView();
    m_history.prepareView();
    setView(View::History);
}

HistoryView& Popup::historyView() {
    return m_history.view(*m_views,
                          {[this](const services::HistoryEntry& entry) { openHistoryEntry(entry); },
                           [this](const services::HistoryEntry& entry) {
                               return m_favoritesControl.toggleEntry(
                                   entry.englishText, entry.translation,
                                   entry.translated() ? entry.text : QString());
                           },
                           [this](const services::HistoryEntry& entry) {
                               return m_context.favorites.contains(entry.englishText);
                           },
                           [this] { exportToAnki(true); }, [this] { setKeepHistory(true); },
                           [this](const QString& text) { showMessage(text); }});
}

void Popup::openHistoryEntry(const services::HistoryEntry& entry) {
    m_refreshing = false;
    if (entry.translation.isEmpty()) {
        runLookup(entry.text);
        return;
    }
    m_history.lookupStarted(true);
    m_session.start(entry.text, {}, storedAnswers(entry));
}

void Popup::setKeepHistory(bool keep) {
    Settings changed = settings();
    changed.keepHistory = keep;
    if (!m_context.settings.update(changed)) {
        showMessage(settingsNotSavedMessage());
        return;
    }
    m_history.setPolicy(keep, changed.historyLimit);
    if (m_context.historyKeepingChanged)
        m_context.historyKeepingChanged(keep);
    refreshSettings();
    showMessage(keep ? QStringLiteral("已继续记录历史") : QStringLiteral("已暂停记录历史"));
}

void Popup::addToAnki() {
    m_menuOpen = false;
    if (!m_context.anki || !result() || !m_session.allWordsShown()) {
        refresh();
        return;
    }
    m_ankiControl.send(noteOf(*result()));
}

void Popup::exportToAnki(bool history) {
    m_ankiControl.exportToFile(history);
}

} // namespace sivra::ui
