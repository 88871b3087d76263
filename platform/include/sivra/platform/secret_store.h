#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace sivra::platform {

// Why a secret could not be read or written.
enum class SecretError {
    None,
    NotFound,  // nothing stored under that name
    NoKeyring, // no keyring service answers (a bare session)
    Denied,    // the user or the keyring refused
    TimedOut,  // the keyring did not answer in time
    Other,
};

// The desktop's store of secrets: the freedesktop Secret Service (GNOME
// Keyring, KWallet) on Linux, the Keychain on macOS. Entries are named
// within SIVRA's own service. Answers come later, on the caller's thread,
// after the call has returned; a keyring that does not answer within a few
// seconds counts as TimedOut, so nothing waits on it.
class SecretStore {
public:
    using Read = std::function<void(std::optional<QString> value, SecretError error)>;
    using Written = std::function<void(SecretError error)>;

    virtual ~SecretStore() = default;
    virtual void read(const QString& entry, Read done) = 0;
    virtual void write(const QString& entry, const QString& value, Written done) = 0;
};

// The backend of the platform this program was built for.
std::unique_ptr<SecretStore> createSecretStore();

// Secrets in memory, for this run only: the null backend of the tests, and
// where keys stay when no keyring answers.
class MemorySecretStore final : public SecretStore {
public:
    void read(const QString& entry, Read done) override;
    void write(const QString& entry, const QString& value, Written done) override;
    // When set, every call fails with it.
    std::optional<SecretError> failure;

private:
    std::map<QString, QString> m_values;
};

} // namespace sivra::platform
