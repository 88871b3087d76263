// The keyring through QtKeychain: the Secret Service over D-Bus on Linux,
// the Keychain on macOS. Never its plain-text fallback.

#include "sivra/platform/secret_store.h"

#include <qt6keychain/keychain.h>

#include <QPointer>
#include <QTimer>

#include <memory>

namespace sivra::platform {
namespace {

constexpr auto kService = "SIVRA";
// A keyring that asks the user to unlock it may take this long.
constexpr int kAnswerWithinMs = 30000;

SecretError errorOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError:
        return SecretError::None;
    case QKeychain::EntryNotFound:
        return SecretError::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return SecretError::NoKeyring;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return SecretError::Denied;
    default:
        return SecretError::Other;
    }
}

// Runs `job`, handing its outcome to `finished` once: when it ends, or as
// TimedOut when it does not end in time (the job is then left to finish
// unheard and delete itself).
template <typename JobType, typename Finished>
void runWithDeadline(JobType* job, Finished finished) {
    auto answered = std::make_shared<bool>(false);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [answered, finished](QKeychain::Job* j) {
        if (!std::exchange(*answered, true))
            finished(static_cast<JobType*>(j), errorOf(j->error()));
    });
    QTimer::singleShot(kAnswerWithinMs, [answered, finished] {
        if (!std::exchange(*answered, true))
            finished(nullptr, SecretError::TimedOut);
    });
    job->start();
}

class KeychainSecretStore final : public SecretStore {
public:
    void read(const QString& entry, Read done) override {
        auto* job = new QKeychain::ReadPasswordJob(QLatin1String(kService));
        job->setKey(entry);
        runWithDeadline(job,
                        [done = std::move(done)](QKeychain::ReadPasswordJob* j, SecretError error) {
                            if (error == SecretError::None && j)
                                done(j->textData(), error);
                            else
                                done(std::nullopt, error);
                        });
    }
    void write(const QString& entry, const QString& value, Written done) override {
        auto* job = new QKeychain::WritePasswordJob(QLatin1String(kService));
        job->setKey(entry);
        job->setTextData(value);
        runWithDeadline(job, [done = std::move(done)](QKeychain::WritePasswordJob*,
                                                      SecretError error) { done(error); });
    }
};

} // namespace

std::unique_ptr<SecretStore> createSecretStore() {
    return std::make_unique<KeychainSecretStore>();
}

} // namespace sivra::platform
