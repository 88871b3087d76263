#include "sivra/ui/lookup_session.h"

#include "sivra/ui/memory_policy.h"

#include "sivra/engine/annotate.h"
#include "sivra/engine/unicode.h"

#include <QCoreApplication>
#include <QPointer>

namespace sivra::ui {

engine::TranslateFunction storedTranslations(std::string english, std::string chinese) {
    return [english = std::move(english), chinese = std::move(chinese)](
               const std::string&, const std::string& target, engine::TranslationCallback done) {
        done(target.rfind("English", 0) == 0 ? english : chinese);
    };
}

namespace {

// More than a screenful of words, so a long text's first screen is drawn at
// once and the rest follows from a pool thread.
constexpr std::size_t kFirstScreenBytes = 2 * 1024;

} // namespace

LookupSession::LookupSession(engine::TranslateFunction translate, LookupObserver& observer)
    : m_translate(std::move(translate)), m_observer(observer) {
    configureAnnotationPool(m_annotation);
}

LookupSession::~LookupSession() {
    // A long text may still be annotated: its answer finds the session gone.
    m_annotation.waitForDone();
}

bool LookupSession::start(const QString& text, std::function<void()> done,
                          engine::TranslateFunction answers) {
    // Imported files and recognised images take the selection's cap. The
    // engine trims the text; here it is only looked at.
    const std::string utf8 = text.toStdString();
    const std::string_view kept = engine::truncateAtWhiteSpace(utf8, engine::kMaxLookupTextBytes);
    if (engine::isBlankText(kept))
        return false;
    m_busy = true;
    m_translationPending = false;
    m_allWordsShown = true;
    m_result.reset();
    releaseWhenIdle();
    m_observer.lookupStarted();
    QPointer<LookupSession> self(this);
    const quint64 lookup = ++m_newestLookup;
    engine::lookupText(
        answers ? answers : m_translate, std::string(kept),
        [self, lookup, done = std::move(done)](engine::LookupResult result) {
            if (!self)
                return;
            self->finish(lookup, std::move(result));
            if (done)
                done();
        },
        [self, lookup](const engine::LookupResult& words) {
            if (self)
                self->showWords(lookup, words);
        },
        [self, lookup](const std::string& english, engine::WordsDone annotated) {
            if (self)
                self->annotate(lookup, english, std::move(annotated));
        });
    return true;
}

// A text of 100,000 words takes the model seconds (a word the lexicon lacks
// costs most of a millisecond): its first screen is annotated here and
// shown at once, the whole on a pool thread, so neither the first screen nor
// the popup waits for it.
void LookupSession::annotate(quint64 lookup, const std::string& text, engine::WordsDone done) {
    if (text.size() <= kFirstScreenBytes) {
        done(engine::annotateText(text), true);
        return;
    }
    if (lookup == m_newestLookup)
        m_allWordsShown = false;
    done(engine::annotateText(engine::truncateAtWhiteSpace(text, kFirstScreenBytes)), false);
    QPointer<LookupSession> self(this);
    m_annotation.start([self, lookup, text, done = std::move(done)] {
        auto words = engine::annotateText(text);
        QMetaObject::invokeMethod(
            qApp,
            [self, lookup, words = std::move(words), done]() mutable {
                if (!self)
                    return;
                if (lookup == self->m_newestLookup)
                    self->m_allWordsShown = true;
                done(std::move(words), true);
            },
            Qt::QueuedConnection);
    });
}

// The words need no network: they are shown as soon as they are annotated,
// and the translation waits for the Chinese.
void LookupSession::showWords(quint64 lookup, const engine::LookupResult& words) {
    if (lookup != m_newestLookup)
        return;
    const bool first = lookup != m_shownLookup; // else the rest of a long text
    if (first) {
        m_shownLookup = lookup;
        if (m_shownBytes > kLargeResultBytes)
            freeInBackground(std::move(m_result));
        m_result = words;
        m_translationPending = true;
        m_busy = false;
        m_shownBytes = m_result->englishText.size() + m_result->sourceText.size();
    } else {
        m_result->words = words.words;
    }
    m_observer.wordsShown(*m_result, first, m_allWordsShown);
}

void LookupSession::finish(quint64 lookup, engine::LookupResult result) {
    if (lookup != m_newestLookup)
        return;
    releaseWhenIdle();           // the wait counts from the lookup's end
    if (lookup != m_shownLookup) // no words were shown for this lookup
        showWords(lookup, result);
    m_translationPending = false;
    m_result->translation = std::move(result.translation);
    m_result->englishFailure = std::move(result.englishFailure);
    m_result->translationFailure = std::move(result.translationFailure);
    // A huge translation holds as much memory as a huge English text, and
    // is given back the same way when the next lookup's words replace it.
    m_shownBytes += m_result->translation ? m_result->translation->size() : 0;
    m_observer.translationShown(*m_result);
}

} // namespace sivra::ui
