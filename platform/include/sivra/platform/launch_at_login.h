#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace sivra::platform {

// Starting SIVRA when the user logs in. The state is the existence of one
// per-user file, read afresh on every query. Errors are texts for the user.
class LaunchAtLogin {
public:
    virtual ~LaunchAtLogin() = default;
    virtual std::optional<QString> enable() = 0;  // error, or none on success
    virtual std::optional<QString> disable() = 0; // error, or none on success
    virtual bool isEnabled() const = 0;
};

// The backend of the platform this program was built for.
std::unique_ptr<LaunchAtLogin> createLaunchAtLogin();

// XDG autostart: <configDir>/autostart/SIVRA.desktop launching `executable`.
class XdgAutostart final : public LaunchAtLogin {
public:
    XdgAutostart(QString configDir, QString executable);
    std::optional<QString> enable() override;
    std::optional<QString> disable() override;
    bool isEnabled() const override;
    QString filePath() const;

    // The Exec value for `program`, quoted and escaped as desktop entries
    // require.
    static QString execValue(const QString& program);

private:
    QString m_configDir;
    QString m_executable;
};

// macOS launch agent: <home>/Library/LaunchAgents/SIVRA.plist. Plain file
// work, so it builds and is tested on every platform.
class LaunchAgent final : public LaunchAtLogin {
public:
    LaunchAgent(QString homeDir, QString executable);
    std::optional<QString> enable() override;
    std::optional<QString> disable() override;
    bool isEnabled() const override;
    QString filePath() const;

private:
    QString m_homeDir;
    QString m_executable;
};

// In memory only, for tests of the code that drives the facility.
class NullLaunchAtLogin final : public LaunchAtLogin {
public:
    std::optional<QString> enable() override;
    std::optional<QString> disable() override;
    bool isEnabled() const override { return m_enabled; }
    std::optional<QString> failure; // when set, enable and disable fail with it

private:
    bool m_enabled = false;
};

} // namespace sivra::platform
