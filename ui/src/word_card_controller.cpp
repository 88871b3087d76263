#include "sivra/ui/word_card_controller.h"

#include "sivra/ui/failure_text.h"
#include "sivra/ui/lookup_view.h"

#include "sivra/engine/spoken_forms.h"

namespace sivra::ui {

QString sensesText(const engine::WordCard& card) {
    return card.definition ? QString::fromStdString(engine::glossary::sensesText(*card.definition))
                           : QString();
}

WordCardController::WordCardController(Reach reach, LookupView& view)
    : m_reach(std::move(reach)), m_view(view) {
    m_view.setCardHandlers(handlers(), [this](const PickedWord& picked) {
        // The result the word was picked in is the one the view shows.
        if (const engine::LookupResult* result =
                m_reach.shownResult ? m_reach.shownResult() : nullptr)
            open(picked, *result);
    });
}

WordCardView::Handlers WordCardController::handlers() {
    WordCardView::Handlers h;
    h.back = [this] { m_view.closeCard(); };
    h.speak = [this](const QString& text) {
        if (m_reach.speak)
            m_reach.speak(text);
    };
    h.keep = [this] { keep(); };
    if (m_reach.anki)
        h.addToAnki = [this] { addToAnki(); };
    if (m_reach.senses)
        h.askService = [this] { askService(); };
    return h;
}

WordCardContent WordCardController::contentOf(const PickedWord& picked,
                                              const engine::LookupResult& result) {
    WordCardContent content{picked, engine::wordCard(picked.word.toStdString()), {}};
    // The result's translation is the sentence's when the text was that
    // sentence alone.
    const QString english = QString::fromStdString(result.englishText);
    if (!picked.sentence.isEmpty() && result.translation &&
        english.simplified() == picked.sentence.simplified())
        content.sentenceTranslation = QString::fromStdString(*result.translation);
    return content;
}

void WordCardController::open(const PickedWord& picked, const engine::LookupResult& result) {
    ++m_generation;
    const WordCardContent content = contentOf(picked, result);
    m_view.openCard(content);
    WordCardView& card = *m_view.shownCard();
    card.setKept(m_reach.favorites.containsWord(picked.word, picked.sentence));
    if (m_reach.speak)
        m_reach.speak(picked.spoken);
    if (m_reach.senses && m_reach.senses->hasDictionary())
        askServiceFor(card);
}

void WordCardController::showUnder(const engine::LookupResult& result) {
    const engine::WordToken* only = nullptr;
    for (const engine::WordToken& token : result.words) {
        if (!token.phonetic)
            continue;
        if (only) {
            m_view.setCardUnderResult(std::nullopt);
            return;
        }
        only = &token;
    }
    if (!only || result.englishFailure) {
        m_view.setCardUnderResult(std::nullopt);
        return;
    }
    ++m_generation;
    PickedWord picked;
    picked.word = QString::fromStdString(std::string(engine::trimPunctuation(only->raw)));
    picked.spoken = QString::fromStdString(only->said.value_or(only->clean));
    m_view.setCardUnderResult(contentOf(picked, result));
    WordCardView& card = *m_view.shownCard();
    card.setKept(m_reach.favorites.containsWord(picked.word, {}));
    if (m_reach.senses && m_reach.senses->hasDictionary())
        askServiceFor(card);
}

services::Favorite WordCardController::favoriteOf(const WordCardContent& content) {
    services::Favorite favorite{content.picked.word, sensesText(content.card)};
    services::KeptWord word;
    if (const auto& d = content.card.definition; d && d->headword != d->asked)
        word.lemma = QString::fromStdString(d->headword);
    else if (d && d->lemma)
        word.lemma = QString::fromStdString(*d->lemma);
    word.ipa = QString::fromStdString(content.card.phonetic);
    word.sentence = content.picked.sentence;
    word.sentenceTranslation = content.sentenceTranslation;
    favorite.word = word;
    return favorite;
}

void WordCardController::keep() {
    WordCardView* card = m_view.shownCard();
    if (!card || !card->content())
        return;
    services::Favorite favorite = favoriteOf(*card->content());
    // A word the glossary lacks keeps what the service said of it.
    if (favorite.translation.isEmpty())
        favorite.translation = card->serviceText();
    card->setKept(m_reach.favorites.toggleWord(favorite));
    if (m_reach.favoritesChanged)
        m_reach.favoritesChanged();
}

void WordCardController::addToAnki() {
    WordCardView* card = m_view.shownCard();
    if (!card || !card->content() || !m_reach.anki)
        return;
    services::Favorite favorite = favoriteOf(*card->content());
    if (favorite.translation.isEmpty())
        favorite.translation = card->serviceText();
    if (favorite.translation.isEmpty()) {
        m_reach.message(wordCardWithoutSensesMessage(), 2600);
        return;
    }
    m_reach.message(QStringLiteral("正在加入 Anki…"), 120000);
    std::weak_ptr<bool> alive = m_alive;
    m_reach.anki->addNotes(
        {services::ankiNoteOf(favorite)}, m_reach.ankiAudio,
        [this, alive](const services::AnkiOutcome& outcome) {
            if (alive.expired())
                return;
            if (m_reach.ankiAnswered)
                m_reach.ankiAnswered(!outcome.failure ||
                                     (outcome.failure != services::AnkiFailure::NotRunning &&
                                      outcome.failure != services::AnkiFailure::TimedOut));
            if (outcome.failure)
                m_reach.message(ankiFailureText(outcome), 8000);
            else if (outcome.added > 0)
                m_reach.message(QStringLiteral("已把这个词加入 Anki 的 SIVRA 牌组"), 2600);
            else
                m_reach.message(QStringLiteral("SIVRA 牌组里已有这个词和这个例句"), 2600);
        });
}

void WordCardController::askService() {
    if (WordCardView* card = m_view.shownCard())
        askServiceFor(*card);
}

void WordCardController::askServiceFor(WordCardView& card) {
    if (!m_reach.senses || !card.content() || m_reach.senses->name().isEmpty())
        return;
    const QString name = m_reach.senses->name();
    card.setServicePending(name);
    const quint64 generation = m_generation;
    std::weak_ptr<bool> alive = m_alive;
    QPointer<WordCardView> target(&card);
    m_reach.senses->sensesOf(card.content()->picked.word,
                             [this, alive, generation, target](const ServiceSenses& senses) {
                                 if (alive.expired() || !target || generation != m_generation)
                                     return;
                                 target->setServiceSenses(senses);
                             });
}

} // namespace sivra::ui
