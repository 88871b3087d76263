#pragma once

#include "main_window.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace sivra::app {

// The tray icon and its one-item menu. Any click on the icon brings the
// window forward; the menu opens on a left click as on a right one; its item
// `quit` ends the program with status 0.
class Tray : public QObject {
public:
    explicit Tray(MainWindow& window, QObject* parent = nullptr);

    // False, with a reason, when the menu or the icon cannot be made.
    bool create(QString& error);

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    MainWindow& m_window;
    QMenu m_menu;
    QSystemTrayIcon m_icon;
};

// "SIVRA · 选中文字按 ⌘⇧D 划词", with the default hotkey written the
// platform's way.
QString trayTooltip();

} // namespace sivra::app
