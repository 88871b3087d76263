#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace sivra::ui {

// How much of a disabled action button shows, in both looks.
inline constexpr double kDisabledOpacity = 0.5;

// The More menu: drawn inside the popup above the More button and
// right-aligned with it. It closes only when the popup says so, never on
// clicks elsewhere.
class ActionMenu : public QWidget {
public:
    struct Handlers {
        std::function<void()> poster;
        std::function<void()> favorites;
        std::function<void()> importImage;
        std::function<void()> importFile;
        std::function<void()> settings;
        // No item without its handler.
        std::function<void()> history = {};
        std::function<void()> addToAnki = {};
        std::function<void()> captureRegion = {};
    };

    ActionMenu(Handlers handlers, QWidget* parent);

    // Whether AnkiConnect answered when last asked (none: not known yet);
    // the 加入 Anki item says when it did not.
    void setAnkiReachable(std::optional<bool> reachable);

    // Shows or hides the menu, placed against `anchor` (the More wrapper).
    void render(bool open, const QWidget* anchor);

protected:
    // It lies over the lookup view, so it paints its own card.
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_anki = nullptr;
};

// Under the lookup view: Speak, Copy and Favorite act on the shown result,
// More opens the menu. It shows the popup's state and reports clicks.
class ActionBar : public QWidget {
public:
    struct Handlers {
        std::function<void()> speak;
        std::function<void()> copy;
        std::function<void()> favorite;
        std::function<void()> more;
    };

    explicit ActionBar(Handlers handlers, QWidget* parent = nullptr);

    // While the translation is pending the favorite waits for it: a favorite
    // keeps the translation with the text.
    void render(bool hasResult, bool isFavorite, bool justCopied, bool translationPending = false);
    QWidget* moreWrap() const { return m_moreWrap; }
    // Why nothing can be heard, or empty when speech works: the speak
    // button's tooltip says it.
    void setSpeechTrouble(const QString& trouble);
    // The More menu, drawn over `over` (the popup). It is made when first
    // opened: most starts never open it, and its widgets would be made and
    // styled on the road to the window's first paint.
    void setMenu(ActionMenu::Handlers handlers, QWidget* over);
    // Open only while the bar shows.
    void renderMenu(bool open, std::optional<bool> ankiReachable);

private:
    QPushButton* m_speak = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_favorite = nullptr;
    QWidget* m_moreWrap = nullptr;
    ActionMenu::Handlers m_menuHandlers;
    QWidget* m_menuOver = nullptr;
    ActionMenu* m_menu = nullptr;
};

} // namespace sivra::ui
