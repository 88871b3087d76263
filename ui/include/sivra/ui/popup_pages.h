#pragma once

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace sivra::ui {

enum class PopupView { Lookup, Favorites, Settings, TranslationServices, History };
inline constexpr int kPopupViewCount = 5;

// The title bar and the pages under it: which page shows, its name beside
// the brand, ✕ on the result's page and "← 返回" on the others. A page
// other than the result's is made when first shown: laying out its labels
// would delay the window's first paint for pages most starts never show.
class PopupPages {
public:
    struct Reach {
        std::function<void()> hide;                 // ✕
        std::function<void(PopupView page)> goBack; // ← 返回, to `page`
        // Makes the page of `view` in `stack`; none where the popup has no
        // such page (the result's is shown instead).
        std::function<QWidget*(PopupView view, QStackedWidget& stack)> page;
    };

    PopupPages(QWidget& popup, QVBoxLayout& layout, Reach reach);

    QStackedWidget& stack() const { return *m_stack; }
    // The result's page, there from the start.
    void setLookupPage(QWidget* page);
    PopupView view() const { return m_view; }
    // The page of `view`, made on first use; none where there is none.
    QWidget* page(PopupView view);
    // The services page leads back to the page it was opened from (the
    // settings or the result's).
    void setView(PopupView view);
    // The bar and the page as `view()` says.
    void render();

    static QString title(PopupView view);

private:
    QWidget* buildTitleBar(QWidget& popup);

    Reach m_reach;
    PopupView m_view = PopupView::Lookup;
    PopupView m_servicesFrom = PopupView::Lookup;
    QLabel* m_title = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_back = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_lookupPage = nullptr;
    QWidget* m_made[kPopupViewCount] = {}; // by view
};

} // namespace sivra::ui
