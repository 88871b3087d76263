#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/ui/word_card_view.h"

#include <QWidget>

#include <functional>
#include <optional>

class QStackedWidget;

class QLabel;
class QScrollArea;

namespace sivra::ui {

class ResultView;
class WordCardView;

// The "lookup" view: the busy hint while a lookup runs, the empty state's
// hint before the first result, else the result. It shows what the popup
// hands it and reports clicks on words.
class LookupView : public QWidget {
public:
    explicit LookupView(QWidget* parent = nullptr);

    // `busyText` says what the busy page waits for (注音中… when empty).
    void render(bool busy, const std::optional<engine::LookupResult>& result,
                const QString& busyText = {});
    // A new result replaces the drawn words; render() only picks the state.
    void setResult(const engine::LookupResult& result, bool translationPending = false);

    void setSpeakHandler(std::function<void(const QString& clean)> handler);
    // What the word cards' buttons do; a click on a word (Enter on the
    // focused one) then opens its card.
    void setCardHandlers(WordCardView::Handlers handlers,
                         std::function<void(const PickedWord&)> openWord);
    // The card in place of the result, until ← or Escape.
    void openCard(const WordCardContent& content);
    void closeCard();
    bool cardOpen() const;
    // A single word's card under its result; none takes it away.
    void setCardUnderResult(const std::optional<WordCardContent>& content);
    // The card open, or the one under the result; none when neither shows.
    WordCardView* shownCard() const;
    // The key cap of the empty state names the hotkey in force.
    void setHotkey(const QString& accelerator);
    ResultView* resultView() const { return m_resultView; }
    // The empty state's link to the translation services page, shown while
    // no service is set up.
    void setSetUpLinkShown(bool shown);
    void setSetUpHandler(std::function<void()> handler);

private:
    WordCardView* makeCard(QWidget* parent);

    QStackedWidget* m_states = nullptr;
    ResultView* m_resultView = nullptr;
    QWidget* m_resultPage = nullptr;
    // Made when first shown: most lookups never open one.
    WordCardView* m_card = nullptr;
    QScrollArea* m_cardPage = nullptr;
    WordCardView* m_cardUnder = nullptr;
    QScrollArea* m_cardUnderPage = nullptr;
    std::optional<WordCardView::Handlers> m_cardHandlers;
    bool m_cardOpen = false;
    bool m_resultShown = false;
    QLabel* m_busyText = nullptr;
    QLabel* m_keyCap = nullptr;
    QLabel* m_setUpLink = nullptr;
    std::function<void()> m_setUp;
};

} // namespace sivra::ui
