// The widgets of the page's frame and three views, and how they follow the
// page state.

#include "sivra/platform/hotkey.h"
#include "sivra/ui/popup_page.h"
#include "sivra/ui/result_view.h"
#include "sivra/ui/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sivra::ui {
namespace {

QLabel* label(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // The object name is what a style sheet's #name selector matches, so renaming it can change
    // the label's look.
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    // A click leaves the keyboard focus where it was, so later key presses do not go to the
    // button.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString displayOf(const QString& accelerator) {
    return QString::fromStdString(platform::hotkeyDisplay(accelerator.toStdString()));
}

// A label block (label and optional hint) at the left, a control at the right.
QWidget* settingsRow(const QString& title, const QString& hint, QWidget* control, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("setRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 14, 4, 14);
    layout->setSpacing(12);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(2);
    labels->addWidget(label(title, "setLabel", row));
    // Without a hint no label is made, so the row keeps no empty second line.
    if (!hint.isEmpty())
        labels->addWidget(label(hint, "setHint", row));
    // The stretch gives spare width to the labels and pushes the control to the right edge.
    layout->addLayout(labels, 1);
    // The control arrives as a child of the settings body; from here on the row owns it.
    layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    control->setParent(row);
    return row;
}

// The clickable text part of a favorites row.
class FavoriteMain : public QWidget {
public:
    // onClick is called without a test, so it must not be empty. The favorite is only read here,
    // its texts going into the labels, and no reference to it is kept.
    FavoriteMain(const Favorite& favorite, std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), m_onClick(std::move(onClick)) {
        setObjectName(QStringLiteral("favMain"));
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        auto* text = label(favorite.text, "favText", this);
        text->setWordWrap(true);
        layout->addWidget(text);
        if (!favorite.translation.isEmpty()) {
            auto* translation = label(favorite.translation, "favTr", this);
            translation->setWordWrap(true);
            layout->addWidget(translation);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Releases over the labels arrive here too, since plain labels ignore mouse events and Qt
        // passes those on to the parent. Letting go outside the widget cancels the click, as with
        // a button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

QWidget* PopupPage::buildTitleBar() {
    auto* bar = new TitleBar(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 10, 10, 10);
    layout->addWidget(label(QStringLiteral("SIVRA"), "brand", bar));
    layout->addStretch(1);
    m_close = button(QStringLiteral("✕"), "close", bar);
    m_close->setToolTip(QStringLiteral("隐藏"));
    // Hides the top-level window and does not close it, so the page and its state remain.
    connect(m_close, &QPushButton::clicked, this, [this] { window()->hide(); });
    m_back = button(QStringLiteral("← 返回"), "navBtn", bar);
    connect(m_back, &QPushButton::clicked, this, [this] { setView(View::Lookup); });
    // Both buttons share the right end of the bar; refresh shows exactly one of them, close on the
    // lookup view and back on the others.
    layout->addWidget(m_close);
    layout->addWidget(m_back);
    return bar;
}

QWidget* PopupPage::buildLookupView() {
    m_lookupStates = new QStackedWidget(this);
    m_lookupStates->setObjectName(QStringLiteral("body"));

    auto* busy = label(QStringLiteral("注音中…"), "hint", m_lookupStates);
    busy->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    busy->setContentsMargins(16, 56, 16, 16);
    // Pages are numbered by the order they are added: busy 0, empty 1, result 2. refresh selects
    // them by these bare numbers, so a page added in between would shift them.
    m_lookupStates->addWidget(busy);

    // The key cap names the default hotkey, also after it has been changed.
    auto* empty = new QWidget(m_lookupStates);
    auto* emptyLayout = new QHBoxLayout(empty);
    emptyLayout->setContentsMargins(16, 56, 16, 16);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(label(QStringLiteral("选中任意文字，按 "), "hint", empty), 0,
                           Qt::AlignTop);
    emptyLayout->addWidget(label(displayOf(kDefaultHotkey), "kbd", empty), 0, Qt::AlignTop);
    emptyLayout->addWidget(label(QStringLiteral(" 划词注音"), "hint", empty), 0, Qt::AlignTop);
    emptyLayout->addStretch(1);
    m_lookupStates->addWidget(empty);

    m_resultView = new ResultView(m_lookupStates);
    m_resultView->setSpeakHandler([this](const QString& clean) { speak(clean); });
    m_lookupStates->addWidget(m_resultView);
    return m_lookupStates;
}

QWidget* PopupPage::buildFavoritesView() {
    m_favoriteStates = new QStackedWidget(this);
    auto* hint =
        label(QStringLiteral("还没有收藏。划词后点「☆ 收藏」保存生词。"), "hint", m_favoriteStates);
    hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hint->setWordWrap(true);
    hint->setContentsMargins(16, 56, 16, 16);
    // Page 0 is this hint and page 1 the scrolling list; refreshFavorites chooses between them by
    // number.
    m_favoriteStates->addWidget(hint);

    auto* scroll = new QScrollArea(m_favoriteStates);
    scroll->setObjectName(QStringLiteral("body"));
    // Lets the list follow the width of the scroll area, so that long favorites wrap instead of
    // running out of sight.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    // Stays without rows until refreshFavorites fills it; that method must not run before this
    // layout exists.
    m_favoriteRows = new QVBoxLayout(list);
    m_favoriteRows->setContentsMargins(16, 8, 16, 16);
    m_favoriteRows->setSpacing(0);
    scroll->setWidget(list);
    m_favoriteStates->addWidget(scroll);
    return m_favoriteStates;
}

QWidget* PopupPage::buildSettingsView() {
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(0);

    m_hotkeyButton = button(QString(), "setBtn", body);
    m_hotkeyButton->setMinimumWidth(80);
    connect(m_hotkeyButton, &QPushButton::clicked, this, [this] {
        // Only sets the flag; refreshSettings then shows the prompt in place of the current
        // hotkey.
        m_recording = true;
        refreshSettings();
    });
    m_autoSpeakSwitch = new ToggleSwitch(body);
    connect(m_autoSpeakSwitch, &ToggleSwitch::clicked, this, [this] { toggleAutoSpeak(); });
    m_launchSwitch = new ToggleSwitch(body);
    connect(m_launchSwitch, &ToggleSwitch::clicked, this, [this] { toggleLaunchAtLogin(); });

    layout->addWidget(settingsRow(QStringLiteral("全局划词热键"),
                                  QStringLiteral("在任意 App 选中文字后按此键"), m_hotkeyButton,
                                  body));
    layout->addWidget(settingsRow(QStringLiteral("划词后自动朗读"), {}, m_autoSpeakSwitch, body));
    layout->addWidget(settingsRow(QStringLiteral("开机自动启动"), {}, m_launchSwitch, body));
    layout->addStretch(1);
    // Comes after all three controls are made, as it writes to each of them. The hotkey button has
    // no text until then.
    refreshSettings();
    return body;
}

void PopupPage::refresh() {
    // Touches the title bar, the views and the message line, so all of them have to be built
    // before the first call.
    m_close->setVisible(m_view == View::Lookup);
    m_back->setVisible(m_view != View::Lookup);
    // The view's enumerator value is the page index: pages must be added to m_views in the order
    // of the View values.
    m_views->setCurrentIndex(int(m_view));
    // Busy is tested first, so an older result stays hidden while a lookup runs; with neither, the
    // empty page shows.
    m_lookupStates->setCurrentIndex(m_busy ? 0 : m_result ? 2 : 1);
    m_messageLine->setText(m_message);
    // A hidden line takes no room in its layout, so the space returns when the message is empty.
    m_messageLine->setVisible(!m_message.isEmpty());
}

void PopupPage::refreshFavorites() {
    // Empties the layout from the front until takeAt returns null. A layout item does not own its
    // widget, so both are deleted; for the closing stretch widget() is null, and deleting null
    // does nothing.
    while (QLayoutItem* item = m_favoriteRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_favoriteStates->setCurrentIndex(m_favorites.isEmpty() ? 0 : 1);
    for (const Favorite& favorite : m_favorites) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("favRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(4, 10, 4, 10);
        layout->setSpacing(8);
        // A copy for the handlers to capture, since they run long after this loop and m_favorites
        // may have been replaced by then. The same text tells removeFavorite which entry to drop.
        const QString text = favorite.text;
        layout->addWidget(new FavoriteMain(
                              favorite, [this, text] { speak(text); }, row),
                          1);
        auto* remove = button(QStringLiteral("删除"), "favDel", row);
        connect(remove, &QPushButton::clicked, this, [this, text] {
            removeFavorite(m_context.store, text);
            m_favorites = loadFavorites(m_context.store);
            refreshFavorites();
        });
        layout->addWidget(remove);
        // The row was made without a parent; adding it hands it to the list widget.
        m_favoriteRows->addWidget(row);
    }
    // Added again each time, because the loop above removed the old one. It keeps a few rows at
    // the top instead of spreading them over the height.
    m_favoriteRows->addStretch(1);
}

void PopupPage::refreshSettings() {
    m_hotkeyButton->setText(m_recording ? QStringLiteral("按下新组合…")
                                        : displayOf(m_settings.hotkey));
    m_autoSpeakSwitch->setChecked(m_settings.autoSpeak);
    // Kept apart from m_settings, unlike the two values above.
    m_launchSwitch->setChecked(m_launchAtLogin);
}

} // namespace sivra::ui
