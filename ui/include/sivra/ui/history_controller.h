#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/services/history.h"
#include "sivra/ui/history_view.h"

#include <QString>

#include <functional>

class QStackedWidget;

namespace sivra::ui {

// The popup's history: the entry a shown lookup leaves, its translation
// when it comes, whether recording goes on, and the view of the entries.
// An entry opened again is shown from what was stored and never recorded
// a second time.
class HistoryController {
public:
    struct Reach {
        services::History* history = nullptr; // none: nothing is kept
        std::function<qint64()> now{};        // the clock; the system's when unset
        std::function<QString()> translationService{};
    };

    explicit HistoryController(Reach reach) : m_reach(std::move(reach)) {}

    bool available() const { return m_reach.history != nullptr; }
    bool keeping() const { return m_reach.history && m_reach.history->keeping(); }
    // Whether the lookup now starting shows an entry opened again, or came
    // from the clipboard because nothing was highlighted: such a lookup is
    // not kept unless the user keeps it as a favorite (the clipboard may
    // hold a password copied long ago).
    void lookupStarted(bool reopened, bool fromClipboard = false) {
        m_reopened = reopened;
        m_fromClipboard = fromClipboard;
    }
    bool showsReopened() const { return m_reopened; }
    bool fromClipboard() const { return m_fromClipboard; }
    // The clipboard's result was kept as a favorite: it joins the history,
    // with its translation once all its words are in (`complete`).
    void keptByUser(const engine::LookupResult& result, bool complete);

    // A text that could not be put into English is kept as it was
    // selected, without a reading, so the history can look it up again.
    void recordLookup(const engine::LookupResult& result);
    void recordTranslation(const engine::LookupResult& result);
    void setPolicy(bool keep, int limit);

    // Made in `views` on first use.
    HistoryView& view(QStackedWidget& views, HistoryView::Handlers handlers);
    HistoryView* viewIfMade() const { return m_view; }
    // The pause as it is and the entries as stored now, for the view shown.
    void prepareView();

private:
    qint64 now() const;

    Reach m_reach;
    bool m_reopened = false;
    bool m_fromClipboard = false;
    HistoryView* m_view = nullptr; // owned by the views it was put in
};

// A stored entry's answers to its own translation steps: nothing is sent.
engine::TranslateFunction storedAnswers(const services::HistoryEntry& entry);

} // namespace sivra::ui
