#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/services/anki.h"
#include "sivra/ui/favorites_controller.h"
#include "sivra/ui/word_card_view.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace sivra::ui {

class LookupView;

// What a word's card needs from the service it may ask: the word's
// senses in the service's own dictionary, or its translation.
class WordSensesSource {
public:
    using Done = std::function<void(const ServiceSenses&)>;
    virtual ~WordSensesSource() = default;
    // The service's name as the card marks its senses ("有道智云"), or
    // empty when no service is set up.
    virtual QString name() const = 0;
    // Whether its answer for a word carries a dictionary's senses, which
    // the card asks for as it opens.
    virtual bool hasDictionary() const = 0;
    // Answers once, later, on the caller's thread, within the service's
    // time limits.
    virtual void sensesOf(const QString& word, Done done) = 0;
};

// The word cards of the popup: a click on a word opens its card, a single
// word's result shows its card under it, and the card's ☆, 加入 Anki and
// the service's senses go where they belong. The offline senses are shown
// at once; whatever a service adds comes later and never holds the card.
class WordCardController {
public:
    struct Reach {
        FavoritesController& favorites;
        services::AnkiConnect* anki = nullptr; // none: no 加入 Anki
        services::AudioMaker ankiAudio{};
        WordSensesSource* senses = nullptr; // none: no service to ask
        std::function<void(const QString& text, int milliseconds)> message{};
        std::function<void(const QString& text)> speak{};
        std::function<void()> favoritesChanged{};
        std::function<void(std::optional<bool> reachable)> ankiAnswered{};
        // The result on screen, whose words are picked; none while there is none.
        std::function<const engine::LookupResult*()> shownResult{};
    };

    WordCardController(Reach reach, LookupView& view);

    // Opens the card of a picked word of `result`.
    void open(const PickedWord& picked, const engine::LookupResult& result);
    // Under a result of one word its card; none under any other.
    void showUnder(const engine::LookupResult& result);
    // The card's content as a favorite: the word, its senses, the sentence.
    static services::Favorite favoriteOf(const WordCardContent& content);

private:
    WordCardView::Handlers handlers();
    void keep();
    void addToAnki();
    void askService();
    void askServiceFor(WordCardView& card);
    static WordCardContent contentOf(const PickedWord& picked, const engine::LookupResult& result);

    Reach m_reach;
    LookupView& m_view;
    // Which answer belongs to the card shown: a card opened again before
    // an answer came is not written by the old one.
    quint64 m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The senses as lines, one per part of speech: "n. 光；光线".
QString sensesText(const engine::WordCard& card);

} // namespace sivra::ui
