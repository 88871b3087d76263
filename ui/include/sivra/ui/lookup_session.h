#pragma once

#include "sivra/engine/lookup.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace sivra::ui {

// Translation steps answered from what is already known (a stored entry,
// the result on screen): nothing is sent to the service.
engine::TranslateFunction storedTranslations(std::string english, std::string chinese);

// What a lookup session tells the view that paints it, in order: a lookup
// started; its words (a long text's first screen, then all of them); its
// translation, or that there is none. Only the newest lookup is ever told.
class LookupObserver {
public:
    virtual ~LookupObserver() = default;
    // Nothing of the new lookup is known yet; text that is translated into
    // English first stays here until the English arrives.
    virtual void lookupStarted() = 0;
    // `first`: the first words of this lookup (else the rest of a long
    // text); `complete`: every word is in.
    virtual void wordsShown(const engine::LookupResult& result, bool first, bool complete) = 0;
    // The Chinese arrived, or failed (`result.translation` is none).
    virtual void translationShown(const engine::LookupResult& result) = 0;
};

// One popup's lookups: which is newest, how far it has come (busy, words
// shown, translation pending, done), the pool that annotates long texts and
// the freeing of the texts they replace. Lookups are neither queued nor
// cancelled, but only the newest one is shown: an older one that ends later
// is dropped (its caller still hears that it ended).
class LookupSession : public QObject {
public:
    LookupSession(engine::TranslateFunction translate, LookupObserver& observer);
    ~LookupSession() override;

    // Looks `text` up (cut to the lookup cap at a word); false, with
    // nothing changed, for a blank text. `done` runs when the lookup ends.
    // `answers`, when given, translates this lookup instead of the service
    // (a stored result shown again).
    bool start(const QString& text, std::function<void()> done = {},
               engine::TranslateFunction answers = {});

    const std::optional<engine::LookupResult>& result() const { return m_result; }
    bool busy() const { return m_busy; }                             // no words yet
    bool translationPending() const { return m_translationPending; } // words, no Chinese yet
    bool allWordsShown() const { return m_allWordsShown; }           // not only a first screen
    bool annotating() const { return m_annotation.activeThreadCount() > 0; }

private:
    void annotate(quint64 lookup, const std::string& text, engine::WordsDone done);
    void showWords(quint64 lookup, const engine::LookupResult& words);
    void finish(quint64 lookup, engine::LookupResult result);

    engine::TranslateFunction m_translate;
    LookupObserver& m_observer;
    QThreadPool m_annotation;
    std::optional<engine::LookupResult> m_result;
    bool m_busy = false;
    bool m_translationPending = false;
    bool m_allWordsShown = false;
    quint64 m_newestLookup = 0;
    quint64 m_shownLookup = 0;    // whose words are shown
    std::size_t m_shownBytes = 0; // of the texts last shown
};

} // namespace sivra::ui
