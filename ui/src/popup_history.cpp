// The popup's history and Anki: recording lookups, the history view, the
// switch that pauses it, and cards for Anki as a file or through
// AnkiConnect.

#include "sivra/engine/annotate.h"

#include "sivra/base/work_pool.h"
#include "sivra/services/anki.h"
#include "sivra/services/outside_text.h"
#include "sivra/ui/file_dialog.h"
#include "sivra/ui/history_view.h"
#include "sivra/ui/popup.h"

#include "sivra/engine/transcription.h"

#include "sivra/base/atomic_file.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QStackedWidget>
#include <QThreadPool>

namespace sivra::ui {
namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// A stored result answers its own translation steps: nothing is sent.
engine::TranslateFunction storedAnswers(const services::HistoryEntry& entry) {
    return storedTranslations(entry.englishText.toStdString(), entry.translation.toStdString());
}

services::AnkiNote noteOf(const engine::LookupResult& result) {
    return {fromStd(result.englishText), fromStd(engine::phoneticLine(result.words)),
            fromStd(result.translation.value_or("")),
            result.translatedFrom ? fromStd(*result.translatedFrom) : QString()};
}

} // namespace

// One rule: every lookup the popup shows is kept, whatever its translation
// did. A text that could not be put into English is kept as it was
// selected, without a reading, so the history can look it up again; only
// reopening an entry (and refreshing one with a new service) is no lookup.
void Popup::recordLookup(const engine::LookupResult& result) {
    if (!m_context.history || m_fromHistory || m_refreshing || m_fromClipboard)
        return;
    const qint64 now = m_context.now ? m_context.now() : QDateTime::currentMSecsSinceEpoch();
    if (result.englishFailure) {
        services::HistoryEntry entry;
        entry.text = fromStd(result.sourceText);
        entry.firstAt = entry.lastAt = now;
        m_context.history->record(entry);
        return;
    }
    const QString translation = fromStd(result.translation.value_or(""));
    services::HistoryEntry entry;
    entry.text = fromStd(result.sourceText);
    entry.englishText = fromStd(result.englishText);
    entry.ipa = fromStd(engine::phoneticLine(result.words));
    entry.translation = translation;
    if (!translation.isEmpty() && m_context.translationService)
        entry.service = m_context.translationService();
    entry.firstAt = entry.lastAt = now;
    entry.accent =
        QString::fromLatin1(engine::accentId(engine::transcriptionOptions().accent).data());
    m_context.history->record(entry);
}

void Popup::recordTranslation(const engine::LookupResult& result) {
    // A long text is recorded once all its words are in, with whatever
    // translation came by then.
    if (!m_context.history || m_fromHistory || m_fromClipboard || !result.translation ||
        !m_session.allWordsShown() || result.englishFailure)
        return;
    m_context.history->setTranslation(fromStd(result.sourceText), fromStd(*result.translation),
                                      m_context.translationService ? m_context.translationService()
                                                                   : QString());
}

void Popup::openHistory() {
    if (!m_context.history)
        return;
    m_menuOpen = false;
    HistoryView& view = historyView();
    view.setPaused(!m_context.history->keeping());
    view.reload();
    setView(View::History);
}

HistoryView& Popup::historyView() {
    if (!m_historyView) {
        m_historyView = new HistoryView(
            *m_context.history,
            {[this](const services::HistoryEntry& entry) { openHistoryEntry(entry); },
             [this](const services::HistoryEntry& entry) {
                 return m_favoritesControl.toggleEntry(entry.englishText, entry.translation,
                                                       entry.translated() ? entry.text : QString());
             },
             [this](const services::HistoryEntry& entry) {
                 return m_context.favorites.contains(entry.englishText);
             },
             [this] { exportToAnki(true); }, [this] { setKeepHistory(true); },
             [this](const QString& text) { showMessage(text); }},
            m_views);
        m_views->addWidget(m_historyView);
    }
    return *m_historyView;
}

void Popup::openHistoryEntry(const services::HistoryEntry& entry) {
    m_refreshing = false;
    if (entry.translation.isEmpty()) {
        runLookup(entry.text);
        return;
    }
    m_fromHistory = true;
    m_session.start(entry.text, {}, storedAnswers(entry));
}

void Popup::setKeepHistory(bool keep) {
    Settings changed = settings();
    changed.keepHistory = keep;
    if (!m_context.settings.update(changed)) {
        showMessage(QStringLiteral("设置没有保存：文件无法写入"));
        return;
    }
    if (m_context.history)
        m_context.history->setPolicy(keep, changed.historyLimit);
    if (m_historyView)
        m_historyView->setPaused(!keep);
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
