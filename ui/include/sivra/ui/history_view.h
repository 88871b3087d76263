#pragma once

#include "sivra/services/history.h"
#include "sivra/ui/delete_guard.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace sivra::ui {

// The "history" view: a search field (text and translation), the entries
// newest first, each with its text, translation and time; a click opens
// an entry's stored result, ☆ keeps it as a favorite, 删除 removes it (撤销
// puts it back for a few seconds), 清空 removes all after asking, and
// 导出到 Anki… writes the history for Anki. Entries come a page at a time
// as the list is scrolled, so a history of 100,000 opens at once. While
// recording is paused a line says so and turns it back on.
class HistoryView : public QWidget {
public:
    struct Handlers {
        std::function<void(const services::HistoryEntry& entry)> open;
        // Keeps or lets go of the entry as a favorite; whether it is kept.
        std::function<bool(const services::HistoryEntry& entry)> toggleFavorite;
        std::function<bool(const services::HistoryEntry& entry)> isFavorite;
        std::function<void()> exportToAnki;
        std::function<void()> resume;
        std::function<void(const QString& text)> message;
    };

    static constexpr int kPageRows = 30;
    static constexpr int kUndoMs = 6000;
    static constexpr int kSearchDelayMs = 150;

    HistoryView(services::History& history, Handlers handlers, QWidget* parent = nullptr);

    // Reads the list again from the top, with the search as it stands.
    void reload();
    void setPaused(bool paused);
    // For tests and the event log.
    qint64 total() const { return m_total; }
    bool loading() const { return m_loading; }
    bool undoOffered() const { return m_undo.has_value(); }
    void search(const QString& text);

protected:
    // Leaving the view puts a pending 清空 question away: it is never found
    // armed on the way back.
    void hideEvent(QHideEvent* event) override;

private:
    void fetchMore();
    void showProblem(const services::HistoryPage& page);
    void moveAside();
    void showPage(const services::HistoryPage& page, bool fromTop);
    void showCount();
    void remove(const services::HistoryEntry& entry);
    void askToClear();
    QWidget* row(const services::HistoryEntry& entry);

    services::History& m_history;
    Handlers m_handlers;
    QLineEdit* m_search = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_paused = nullptr;
    QLabel* m_problem = nullptr; // why the history cannot be read or written
    QWidget* m_confirm = nullptr;
    QLabel* m_confirmText = nullptr;
    QStackedWidget* m_states = nullptr;
    QLabel* m_hint = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_undoBar = nullptr;
    QTimer m_searchTimer;
    QTimer m_undoTimer;
    DeleteGuard m_deleteGuard;
    QList<services::HistoryEntry> m_entries;
    qint64 m_total = 0;
    quint64 m_generation = 0; // an answer for an older search is dropped
    bool m_loading = false;
    std::optional<services::HistoryEntry> m_undo;
};

// "今天 14:02", "昨天 09:15", "12月3日 20:40", "2025年12月3日": when an entry
// was last looked up, as a learner reads it.
QString historyTime(qint64 at, qint64 now);

} // namespace sivra::ui
