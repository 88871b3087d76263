// The popup's side of the history and Anki: which lookups are recorded,
// the history view's actions, the switch that pauses it, and cards for
// Anki.

#include "sivra/ui/failure_text.h"
#include "sivra/ui/history_view.h"
#include "sivra/ui/popup.h"

#include <QStackedWidget>

namespace sivra::ui {

void Popup::openHistory() {
    if (!m_history.available())
        return;
    m_menuOpen = false;
    m_pages->page(View::History);
    m_history.prepareView();
    setView(View::History);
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
    services::Settings changed = settings();
    changed.keepHistory = keep;
    if (!m_context.settings.update(changed)) {
        showMessage(settingsNotSavedMessage());
        return;
    }
    m_history.setPolicy(keep, changed.historyLimit);
    if (m_context.historyKeepingChanged)
        m_context.historyKeepingChanged(keep);
    m_settingsControl.renderView();
    showMessage(keep ? QStringLiteral("已继续记录历史") : QStringLiteral("已暂停记录历史"));
}

void Popup::addToAnki() {
    m_menuOpen = false;
    if (!m_context.anki || !result() || !m_session.allWordsShown()) {
        refresh();
        return;
    }
    m_ankiControl.send(*result());
}

} // namespace sivra::ui
