#include "hotkey_control.h"

#include "sivra/services/stores.h"

#include <cstdio>

namespace sivra::app {

void HotkeyControl::registerDefault() {
    if (m_chosen)
        return;
    const auto hotkey = platform::parseAccelerator(services::kDefaultHotkey.toStdString());
    m_shortcut.unregisterAll();
    if (auto error = m_shortcut.registerHotkey(*hotkey)) {
        std::fprintf(stderr, "[SIVRA] 全局热键注册失败（可能已被占用）: %s\n",
                     error->toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

ui::CommandResult HotkeyControl::setHotkey(const QString& accelerator) {
    const auto hotkey = platform::parseAccelerator(accelerator.toStdString());
    if (!hotkey)
        return ui::CommandResult::failure(QStringLiteral("无法解析热键"));
    m_chosen = true;
    m_shortcut.unregisterAll();
    if (auto error = m_shortcut.registerHotkey(*hotkey))
        return ui::CommandResult::failure(*error);
    return ui::CommandResult::success();
}

} // namespace sivra::app
