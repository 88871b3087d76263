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

void Popup::probeAnki() {
    if (!m_context.anki)
        return;
    QPointer<Popup> self(this);
    m_context.anki->probe([self](bool reachable) {
        if (!self)
            return;
        self->m_ankiReachable = reachable;
        self->refresh();
    });
}

void Popup::addToAnki() {
    m_menuOpen = false;
    if (!m_context.anki || !result() || !m_session.allWordsShown()) {
        refresh();
        return;
    }
    // Shown until Anki answers, however long AnkiConnect takes; its
    // answer replaces it.
    showMessage(QStringLiteral("正在加入 Anki…"), kUntilAnsweredMs);
    QPointer<Popup> self(this);
    m_context.anki->addNotes(
        {noteOf(*result())}, m_context.ankiAudio, [self](const services::AnkiOutcome& outcome) {
            if (!self)
                return;
            self->m_ankiReachable =
                !outcome.failure || (outcome.failure != services::AnkiFailure::NotRunning &&
                                     outcome.failure != services::AnkiFailure::TimedOut);
            if (outcome.failure)
                self->showMessage(ankiFailureText(outcome), kPathMessageMs);
            else if (outcome.added > 0)
                self->showMessage(QStringLiteral("已加入 Anki 的 SIVRA 牌组"));
            else
                self->showMessage(QStringLiteral("SIVRA 牌组里已有这张卡片"));
        });
}

void Popup::exportToAnki(bool history) {
    const QString name =
        history ? QStringLiteral("SIVRA 历史记录.txt") : QStringLiteral("SIVRA 收藏.txt");
    QPointer<Popup> self(this);
    m_context.dialog->save(QStringLiteral("Anki 导入文件"), QStringLiteral("txt"), name,
                           [self, history](const QStringList& paths) {
                               if (!self || paths.isEmpty())
                                   return;
                               if (history)
                                   self->exportHistoryTo(paths.first());
                               else
                                   self->exportFavoritesTo(paths.first());
                           });
}

// Favorites keep no phonetics: they are annotated off the popup's thread,
// thousands of them taking a while.
void Popup::exportFavoritesTo(const QString& path) {
    QPointer<Popup> self(this);
    base::workPool().start([self, path, favorites = favorites()] {
        QList<services::AnkiNote> notes;
        for (const Favorite& favorite : favorites)
            notes << services::ankiNoteOf(favorite);
        QMetaObject::invokeMethod(
            qApp,
            [self, path, notes] {
                if (self)
                    self->writeAnkiFile(path, notes);
            },
            Qt::QueuedConnection);
    });
}

void Popup::exportHistoryTo(const QString& path) {
    if (!m_context.history)
        return;
    QPointer<Popup> self(this);
    m_context.history->page({}, 0, -1, [self, path](const services::HistoryPage& page) {
        if (!self)
            return;
        if (page.failure) {
            self->showMessage(QStringLiteral("导出失败：历史记录无法读取"));
            return;
        }
        QList<services::AnkiNote> notes;
        for (const services::HistoryEntry& entry : page.entries)
            notes << services::ankiNoteOf(entry);
        self->writeAnkiFile(path, notes);
    });
}

// A card with no Chinese has an empty back, no use for learning: such
// entries are left out, and the message says how many.
void Popup::writeAnkiFile(const QString& path, const QList<services::AnkiNote>& all) {
    const QList<services::AnkiNote> notes = services::notesWithChinese(all);
    const qsizetype skipped = all.size() - notes.size();
    if (notes.isEmpty()) {
        showMessage(all.isEmpty() ? QStringLiteral("没有可导出的卡片")
                                  : QStringLiteral("没有导出：%1 条都没有中文").arg(skipped),
                    kPathMessageMs);
        return;
    }
    QString said = QStringLiteral("已导出 %1 张卡片").arg(notes.size());
    if (skipped > 0)
        said += QStringLiteral("（%1 条没有中文，已跳过）").arg(skipped);
    said += QStringLiteral("：") + path;
    // Thousands of cards on a slow disk: written off the window's thread.
    QPointer<Popup> self(this);
    base::workPool().start([self, path, notes, said] {
        const QByteArray text = services::ankiImportText(notes);
        const std::optional<QString> error = base::writeFileAtomically(path, text, 0600);
        QMetaObject::invokeMethod(
            qApp,
            [self, error, said] {
                if (self)
                    self->showMessage(error ? QStringLiteral("导出失败：") + *error : said,
                                      kPathMessageMs);
            },
            Qt::QueuedConnection);
    });
}

} // namespace sivra::ui
