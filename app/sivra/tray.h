#pragma once

#include "main_window.h"

#include "sivra/services/user_settings.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

namespace sivra::app {

// The tray icon and its menu: 显示 SIVRA, 我的收藏, 历史记录, 暂停记录历史 (a
// check item), 设置, 退出 SIVRA. On
// Linux a left click brings the window forward and the right click opens
// the menu; on macOS a click does both. The item `quit` ends the program
// with status 0; the others bring the window forward on a view.
class Tray : public QObject {
public:
    struct Views {
        std::function<void()> favorites;
        std::function<void()> settings;
        std::function<void()> history = {};
        // Checked: recording is paused. No item without it.
        std::function<void(bool paused)> pauseHistory = {};
        // 截图识字; no item without it.
        std::function<void()> captureRegion = {};
    };

    Tray(MainWindow& window, Views views, QObject* parent = nullptr);

    // False, with a reason, when the menu or the icon cannot be made.
    bool create(QString& error);
    // The tooltip names the hotkey in force.
    void setHotkey(const QString& accelerator);
    // The pause item follows the setting, wherever it was changed.
    void setHistoryPaused(bool paused);
    // The menu in the popup's look (it is a window of its own, which the
    // popup's style sheet does not reach).
    void setStyleSheet(const QString& sheet) { m_menu.setStyleSheet(sheet); }
    const QSystemTrayIcon& icon() const;

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void addViewItem(const QString& text, const QString& name,
                     const std::function<void()>& openView);

    MainWindow& m_window;
    Views m_views;
    QMenu m_menu;
    QAction* m_pauseHistory = nullptr;
    QSystemTrayIcon m_icon;
    QIcon m_plainIcon;
    QString m_accelerator = services::kDefaultHotkey;
    bool m_historyPaused = false;
};

// "SIVRA · 选中文字按 ⌘⇧D 划词", with the hotkey written the platform's way.
// The hotkey in force, and a history pause while it lasts.
QString trayTooltip(const QString& accelerator, bool historyPaused = false);

} // namespace sivra::app
