#include "sivra/ui/anki_controller.h"

#include "sivra/engine/annotate.h"

#include "sivra/base/atomic_file.h"
#include "sivra/base/work_pool.h"
#include "sivra/ui/failure_text.h"
#include "sivra/ui/file_dialog.h"
#include "sivra/ui/message_times.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace sivra::ui {
namespace {

bool answered(const services::AnkiOutcome& outcome) {
    return !outcome.failure || (outcome.failure != services::AnkiFailure::NotRunning &&
                                outcome.failure != services::AnkiFailure::TimedOut);
}

// Runs `task` on the window's thread, unless the controller went meanwhile.
void onWindowThread(std::weak_ptr<bool> alive, std::function<void()> task) {
    QMetaObject::invokeMethod(
        qApp,
        [alive = std::move(alive), task = std::move(task)] {
            if (!alive.expired())
                task();
        },
        Qt::QueuedConnection);
}

} // namespace

void AnkiController::probe() {
    if (!m_reach.anki)
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_reach.anki->probe([this, alive](bool reachable) {
        if (alive.expired())
            return;
        m_reachable = reachable;
        if (m_reach.changed)
            m_reach.changed();
    });
}

void AnkiController::send(const engine::LookupResult& result) {
    if (!m_reach.anki)
        return;
    const auto fromStd = [](const std::string& text) { return QString::fromStdString(text); };
    const services::AnkiNote note{
        fromStd(result.englishText), fromStd(engine::phoneticLine(result.words)),
        fromStd(result.translation.value_or("")),
        result.translatedFrom ? fromStd(*result.translatedFrom) : QString()};
    // Shown until Anki answers, however long AnkiConnect takes; its
    // answer replaces it.
    m_reach.message(QStringLiteral("正在加入 Anki…"), kUntilAnsweredMs);
    std::weak_ptr<bool> alive = m_alive;
    m_reach.anki->addNotes(
        {note}, m_reach.audio, [this, alive](const services::AnkiOutcome& outcome) {
            if (alive.expired())
                return;
            m_reachable = answered(outcome);
            if (outcome.failure)
                m_reach.message(ankiFailureText(outcome), kPathMessageMs);
            else if (outcome.added > 0)
                m_reach.message(QStringLiteral("已加入 Anki 的 SIVRA 牌组"), kMessageMs);
            else
                m_reach.message(QStringLiteral("SIVRA 牌组里已有这张卡片"), kMessageMs);
        });
}

void AnkiController::exportToFile(bool history) {
    const QString name =
        history ? QStringLiteral("SIVRA 历史记录.txt") : QStringLiteral("SIVRA 收藏.txt");
    std::weak_ptr<bool> alive = m_alive;
    m_reach.dialog().save(QStringLiteral("Anki 导入文件"), QStringLiteral("txt"), name,
                          [this, alive, history](const QStringList& paths) {
                              if (alive.expired() || paths.isEmpty())
                                  return;
                              if (history)
                                  exportHistoryTo(paths.first());
                              else
                                  exportFavoritesTo(paths.first());
                          });
}

// Favorites keep no phonetics: they are annotated off the popup's thread,
// thousands of them taking a while.
void AnkiController::exportFavoritesTo(const QString& path) {
    std::weak_ptr<bool> alive = m_alive;
    base::workPool().start([this, alive, path, favorites = m_reach.favorites()] {
        QList<services::AnkiNote> notes;
        for (const services::Favorite& favorite : favorites)
            notes << services::ankiNoteOf(favorite);
        onWindowThread(alive, [this, path, notes] { writeFile(path, notes); });
    });
}

void AnkiController::exportHistoryTo(const QString& path) {
    if (!m_reach.history)
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_reach.history->page({}, 0, -1, [this, alive, path](const services::HistoryPage& page) {
        if (alive.expired())
            return;
        if (page.failure) {
            m_reach.message(ankiExportFailedMessage(std::nullopt), kMessageMs);
            return;
        }
        QList<services::AnkiNote> notes;
        for (const services::HistoryEntry& entry : page.entries)
            notes << services::ankiNoteOf(entry);
        writeFile(path, notes);
    });
}

// A card with no Chinese has an empty back, no use for learning: such
// entries are left out, and the message says how many.
void AnkiController::writeFile(const QString& path, const QList<services::AnkiNote>& all) {
    const QList<services::AnkiNote> notes = services::notesWithChinese(all);
    const qsizetype skipped = all.size() - notes.size();
    if (notes.isEmpty()) {
        m_reach.message(ankiNothingExportedMessage(skipped), kPathMessageMs);
        return;
    }
    QString said = QStringLiteral("已导出 %1 张卡片").arg(notes.size());
    if (skipped > 0)
        said += QStringLiteral("（%1 条没有中文，已跳过）").arg(skipped);
    said += QStringLiteral("：") + path;
    // Thousands of cards on a slow disk: written off the window's thread.
    std::weak_ptr<bool> alive = m_alive;
    base::workPool().start([this, alive, path, notes, said] {
        const QByteArray text = services::ankiImportText(notes);
        const std::optional<QString> error = base::writeFileAtomically(path, text, 0600);
        onWindowThread(alive, [this, error, said] {
            m_reach.message(error ? ankiExportFailedMessage(error) : said, kPathMessageMs);
        });
    });
}

} // namespace sivra::ui
