#include "sivra/ui/history_controller.h"

#include "sivra/engine/annotate.h"
#include "sivra/engine/transcription.h"
#include "sivra/ui/lookup_session.h"

#include <QDateTime>
#include <QStackedWidget>

namespace sivra::ui {
namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

qint64 HistoryController::now() const {
    return m_reach.now ? m_reach.now() : QDateTime::currentMSecsSinceEpoch();
}

void HistoryController::recordLookup(const engine::LookupResult& result) {
    if (!m_reach.history || m_reopened || m_fromClipboard)
        return;
    services::HistoryEntry entry;
    entry.text = fromStd(result.sourceText);
    entry.firstAt = entry.lastAt = now();
    if (!result.englishFailure) {
        entry.englishText = fromStd(result.englishText);
        entry.ipa = fromStd(engine::phoneticLine(result.words));
        entry.translation = fromStd(result.translation.value_or(""));
        if (!entry.translation.isEmpty() && m_reach.translationService)
            entry.service = m_reach.translationService();
        entry.accent =
            QString::fromLatin1(engine::accentId(engine::transcriptionOptions().accent).data());
    }
    m_reach.history->record(entry);
}

void HistoryController::recordTranslation(const engine::LookupResult& result) {
    if (!m_reach.history || m_reopened || m_fromClipboard || !result.translation ||
        result.englishFailure)
        return;
    m_reach.history->setTranslation(fromStd(result.sourceText), fromStd(*result.translation),
                                    m_reach.translationService ? m_reach.translationService()
                                                               : QString());
}

void HistoryController::keptByUser(const engine::LookupResult& result, bool complete) {
    if (!std::exchange(m_fromClipboard, false))
        return;
    recordLookup(result);
    if (complete)
        recordTranslation(result);
}

void HistoryController::setPolicy(bool keep, int limit) {
    if (m_reach.history)
        m_reach.history->setPolicy(keep, limit);
    if (m_view)
        m_view->setPaused(!keep);
}

HistoryView& HistoryController::view(QStackedWidget& views, HistoryView::Handlers handlers) {
    if (!m_view) {
        m_view = new HistoryView(*m_reach.history, std::move(handlers), &views);
        views.addWidget(m_view);
    }
    return *m_view;
}

void HistoryController::prepareView() {
    if (!m_view || !m_reach.history)
        return;
    m_view->setPaused(!m_reach.history->keeping());
    m_view->reload();
}

engine::TranslateFunction storedAnswers(const services::HistoryEntry& entry) {
    return storedTranslations(entry.englishText.toStdString(), entry.translation.toStdString());
}

} // namespace sivra::ui
