#include "tray.h"

#include "sivra/platform/hotkey.h"
#include "sivra/services/user_settings.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace sivra::app {

QString trayTooltip(const QString& accelerator, bool historyPaused) {
    const QString hotkey =
        QString::fromStdString(platform::hotkeyDisplay(accelerator.toStdString()));
    QString tip = QStringLiteral("SIVRA · 选中文字按 %1 划词").arg(hotkey);
    if (historyPaused)
        tip += QStringLiteral("\n历史记录已暂停");
    return tip;
}

// The icon with a small pause mark in its lower right corner: a pause that
// lasts is seen without opening anything.
QIcon pausedIcon(const QIcon& icon) {
    QIcon marked;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap = icon.pixmap(size, size);
        if (pixmap.isNull())
            continue;
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal d = pixmap.width() / pixmap.devicePixelRatio() * 0.5;
        const QRectF badge(pixmap.width() / pixmap.devicePixelRatio() - d,
                           pixmap.height() / pixmap.devicePixelRatio() - d, d, d);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x55, 0x55, 0x5a));
        painter.drawEllipse(badge);
        painter.setBrush(Qt::white);
        const qreal bar = d * 0.16;
        const qreal height = d * 0.5;
        const qreal top = badge.center().y() - height / 2;
        painter.drawRect(QRectF(badge.center().x() - bar * 1.6, top, bar, height));
        painter.drawRect(QRectF(badge.center().x() + bar * 0.6, top, bar, height));
        painter.end();
        marked.addPixmap(pixmap);
    }
    return marked;
}

Tray::Tray(MainWindow& window, Views views, QObject* parent)
    : QObject(parent), m_window(window), m_views(std::move(views)) {}

// An item that brings the window forward on a view.
void Tray::addViewItem(const QString& text, const QString& name,
                       const std::function<void()>& openView) {
    QAction* item = m_menu.addAction(text);
    item->setObjectName(name);
    // openView is copied into the lambda because the click comes after the caller's reference may
    // be gone. The window is shown first, and an empty callback leaves it at that.
    connect(item, &QAction::triggered, this, [this, openView] {
        showMainWindow(&m_window);
        if (openView)
            openView();
    });
}

bool Tray::create(QString& error) {
    QAction* show = m_menu.addAction(QStringLiteral("显示 SIVRA"));
    show->setObjectName(QStringLiteral("show"));
    connect(show, &QAction::triggered, this, [this] { showMainWindow(&m_window); });
    if (m_views.captureRegion) {
        QAction* region = m_menu.addAction(QStringLiteral("截图识字"));
        region->setObjectName(QStringLiteral("captureRegion"));
        connect(region, &QAction::triggered, this, [this] { m_views.captureRegion(); });
    }
    addViewItem(QStringLiteral("我的收藏"), QStringLiteral("favorites"), m_views.favorites);
    if (m_views.history)
        addViewItem(QStringLiteral("历史记录"), QStringLiteral("history"), m_views.history);
    if (m_views.pauseHistory) {
        m_pauseHistory = m_menu.addAction(QStringLiteral("暂停记录历史"));
        m_pauseHistory->setObjectName(QStringLiteral("pauseHistory"));
        m_pauseHistory->setCheckable(true);
        connect(m_pauseHistory, &QAction::triggered, this,
                [this](bool checked) { m_views.pauseHistory(checked); });
    }
    addViewItem(QStringLiteral("设置"), QStringLiteral("settings"), m_views.settings);
    m_menu.addSeparator();
    QAction* quit = m_menu.addAction(QStringLiteral("退出 SIVRA"));
    quit->setObjectName(QStringLiteral("quit"));
    connect(quit, &QAction::triggered, this, [] { QCoreApplication::exit(0); });

    const QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) {
        error = QStringLiteral("the tray icon image is missing");
        return false;
    }
    m_plainIcon = icon;
    m_icon.setIcon(icon);
    m_icon.setToolTip(trayTooltip(m_accelerator));
    m_icon.setContextMenu(&m_menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &Tray::activated);
    m_icon.show();
    return true;
}

void Tray::setHotkey(const QString& accelerator) {
    m_accelerator = accelerator;
    m_icon.setToolTip(trayTooltip(m_accelerator, m_historyPaused));
}

void Tray::setHistoryPaused(bool paused) {
    m_historyPaused = paused;
    if (m_pauseHistory)
        m_pauseHistory->setChecked(paused);
    m_icon.setToolTip(trayTooltip(m_accelerator, paused));
    if (!m_plainIcon.isNull())
        m_icon.setIcon(paused ? pausedIcon(m_plainIcon) : m_plainIcon);
}

const QSystemTrayIcon& Tray::icon() const {
    return m_icon;
}

void Tray::activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Unknown)
        return;
#if defined(Q_OS_MACOS)
    // A menu-bar item opens its menu on a click, and brings the popup too.
    showMainWindow(&m_window);
    // Other reasons, such as a double click, show the window but open no menu here.
    if (reason == QSystemTrayIcon::Trigger)
        m_menu.popup(QCursor::pos());
#else
    // Linux desktops open a tray icon's menu on the right click (the desktop
    // or Qt shows the context menu) and act on the left one.
    if (reason != QSystemTrayIcon::Context)
        showMainWindow(&m_window);
#endif
}

} // namespace sivra::app
