/*
 * Keeps secrets in memory and answers from the event loop, never within the call itself; when
 * `failure` is set, it is reported instead and the stored values are neither read nor changed.
 */
#include "sivra/platform/secret_store.h"

#include <QTimer>

namespace sivra::platform {

void MemorySecretStore::read(const QString& entry, Read done) {
    std::optional<QString> value;
    SecretError error = failure.value_or(SecretError::None);
    if (!failure) {
        if (auto it = m_values.find(entry); it != m_values.end())
            value = it->second;
        else
            error = SecretError::NotFound;
    }
    // The value is captured now, so a write made before the callback runs does not alter it.
    QTimer::singleShot(0, [done = std::move(done), value, error] { done(value, error); });
}

void MemorySecretStore::write(const QString& entry, const QString& value, Written done) {
    if (!failure)
        m_values[entry] = value;
    const SecretError error = failure.value_or(SecretError::None);
    QTimer::singleShot(0, [done = std::move(done), error] { done(error); });
}

} // namespace sivra::platform
