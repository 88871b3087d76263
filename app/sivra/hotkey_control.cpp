#include "hotkey_control.h"

#include <QRegularExpression>

#include "sivra/services/user_settings.h"

namespace sivra::app {

HotkeyControl::HotkeyControl(platform::GlobalShortcut& shortcut, Report report)
    : m_shortcut(shortcut), m_report(std::move(report)) {}

void HotkeyControl::registerAtStart(const QString& stored) {
    auto hotkey = platform::parseAccelerator(stored.toStdString());
    if (!hotkey) {
        // Said, not silently replaced: the settings still name the stored
        // text until a new hotkey is recorded.
        QString shown = stored.left(40);
        // The stored text can hold anything, so control characters become "?" before it enters a
        // line for the user.
        shown.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")),
                      QStringLiteral("?"));
        // The ellipsis marks a cut: 40 characters are shown as they are, 41 as the first 40 and
        // the mark.
        m_report(QStringLiteral("[SIVRA] 存储的热键无法解析（\"%1\"），改用 Ctrl+Shift+D")
                     .arg(shown + (stored.size() > 40 ? QStringLiteral("…") : QString())));
        // The default has to parse, because the result is dereferenced below without another
        // check.
        hotkey = platform::parseAccelerator(services::kDefaultHotkey.toStdString());
    }
    m_shortcut.registerHotkey(*hotkey, [this](const std::optional<QString>& error) {
        if (error)
            m_report(QStringLiteral("[SIVRA] 全局热键注册失败（可能已被占用）: ") + *error);
        sayLimitationOnce();
    });
}

void HotkeyControl::setHotkey(const QString& accelerator, Done done) {
    const auto hotkey = platform::parseAccelerator(accelerator.toStdString());
    if (!hotkey) {
        done(QStringLiteral("无法解析热键"));
        return;
    }
    m_shortcut.unregisterAll();
    m_shortcut.registerHotkey(*hotkey,
                              [this, done = std::move(done)](const std::optional<QString>& error) {
                                  sayLimitationOnce();
                                  done(error);
                              });
}

void HotkeyControl::registerRegionAtStart(const QString& stored) {
    // An empty text means the user wants no region hotkey, so nothing is reported.
    if (!m_region || stored.isEmpty())
        return;
    const auto hotkey = platform::parseAccelerator(stored.toStdString());
    if (!hotkey) {
        m_report(QStringLiteral("[SIVRA] 存储的截图识字热键无法解析，未启用"));
        return;
    }
    m_region->registerHotkey(*hotkey, [this](const std::optional<QString>& error) {
        if (error)
            m_report(QStringLiteral("[SIVRA] 截图识字热键注册失败（可能已被占用）: ") + *error);
    });
}

void HotkeyControl::setRegionHotkey(const QString& accelerator, Done done) {
    if (!m_region) {
        done(QStringLiteral("截图识字不可用"));
        return;
    }
    // Switching the hotkey off is a request that succeeds: done gets no error.
    if (accelerator.isEmpty()) {
        m_region->unregisterAll();
        done(std::nullopt);
        return;
    }
    const auto hotkey = platform::parseAccelerator(accelerator.toStdString());
    if (!hotkey) {
        done(QStringLiteral("无法解析热键"));
        return;
    }
    m_region->unregisterAll();
    m_region->registerHotkey(*hotkey, std::move(done));
}

void HotkeyControl::sayLimitationOnce() {
    const QString limitation = m_shortcut.limitation();
    if (limitation.isEmpty() || m_limitationSaid)
        return;
    // Set only when a line is really said, so a limitation that is empty at the first call can
    // still be reported after a later registration.
    m_limitationSaid = true;
    m_report(QStringLiteral("[SIVRA] ") + limitation);
}

} // namespace sivra::app
