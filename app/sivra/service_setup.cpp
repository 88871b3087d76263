/*
 * Backs the translation settings page while the program runs: a configuration can be tried, saved,
 * put in force, and the keyring or an Ollama server asked about. A save goes through the keyring
 * first, then the settings file, then the live translator, because the file write has to be told
 * whether the keyring took the keys. Results come back through callbacks. The translator and the
 * keyring are held by reference, so both must outlive this object.
 */
#include "service_setup.h"

#include "sivra/engine/lookup.h"
#include "sivra/services/translation_keys.h"
#include "sivra/services/translation_services.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace sivra::app {
namespace {

using services::reachOf;
using services::SecretField;
using services::secretFields;
using services::ServiceField;
using services::TranslationConfig;

} // namespace

ServiceSetup::ServiceSetup(services::Translator& translator, platform::SecretStore& keyring)
    : m_translator(translator), m_keyring(keyring) {}

// Returns a copy, so edits made on it reach the running translator only through save().
TranslationConfig ServiceSetup::current() const {
    return m_translator.config();
}

bool ServiceSetup::chosenByEnvironment() const {
    return services::settingFromEnvironment(QStringLiteral("TRANSLATE_PROVIDER"));
}

void ServiceSetup::test(const TranslationConfig& config, Tested done) {
    TranslationConfig tested = config;
    // The cap is put on a copy, so the caller's configuration keeps its own limit: 60000 ms is
    // tested with 15000, while 5000 stays 5000.
    tested.requestTimeoutMs = std::min(tested.requestTimeoutMs, kServiceTestTimeoutMs);
    // A newer test replaces an older one, whose answer is then not heard.
    m_testClient = std::make_unique<services::TranslationClient>(tested);
    m_testClient->translate(
        ui::kServiceTestText,
        QString::fromUtf8(engine::kTargetChinese.data(), qsizetype(engine::kTargetChinese.size())),
        std::move(done));
}

// Calls `done` once: at once with NotNeeded when no field is left to write, otherwise after the
// last write has answered. Empty fields and those the environment supplies are not written.
void ServiceSetup::saveKeys(const TranslationConfig& config,
                            std::function<void(ui::KeyKept)> done) {
    QList<SecretField> fields = secretFields(config);
    fields.removeIf([&](const SecretField& f) {
        return (config.*(f.member)).isEmpty() || services::settingFromEnvironment(f.variable);
    });
    if (fields.isEmpty()) {
        done(ui::KeyKept::NotNeeded);
        return;
    }
    // Shared by the write callbacks, which may run after this function has returned. The count is
    // complete before the first write, so an early answer cannot bring it to zero too soon.
    auto kept = std::make_shared<ui::KeyKept>(ui::KeyKept::Keyring);
    auto remaining = std::make_shared<int>(int(fields.size()));
    for (const SecretField& field : fields) {
        m_keyring.write(field.entry, config.*(field.member),
                        [kept, remaining, done](platform::SecretError error) {
                            // The worst answer wins, whatever the order: NoKeyring overrides
                            // everything, and another error replaces only success. With two
                            // fields, one stored and one answered by NoKeyring, the result is
                            // ThisRun.
                            if (error == platform::SecretError::NoKeyring)
                                *kept = ui::KeyKept::ThisRun;
                            else if (error != platform::SecretError::None &&
                                     *kept != ui::KeyKept::ThisRun)
                                *kept = ui::KeyKept::KeyringSilent;
                            if (--*remaining == 0)
                                done(*kept);
                        });
    }
}

void ServiceSetup::save(const TranslationConfig& config, Saved done) {
    saveKeys(config, [this, config, done = std::move(done)](ui::KeyKept kept) {
        ui::SaveOutcome outcome;
        outcome.key = kept;
        // Only Keyring passes true here; NotNeeded, ThisRun and KeyringSilent all pass false. A
        // failed file write is reported in the outcome, but the translator is still reconfigured
        // below.
        outcome.fileWritten = services::saveTranslationChoice(config, kept == ui::KeyKept::Keyring);
        // The environment keeps the last word over the saved choice.
        m_translator.reconfigure(chosenByEnvironment() ? services::loadTranslationConfig()
                                                       : config);
        done(outcome);
    });
}

// The timer and the read race for one shared flag. Whichever comes first sets it and calls `done`;
// the other finds it set and stays silent, so the page gets a single answer.
void ServiceSetup::probeKeyring(services::TranslateProvider provider, KeyringAnswer done) {
    auto answered = std::make_shared<bool>(false);
    QTimer::singleShot(kKeyringLimitMs, [answered, done] {
        if (!std::exchange(*answered, true))
            done(ui::KeyringState::NotAnswering);
    });
    // The value read is dropped, since only the error tells the keyring's state.
    m_keyring.read(services::keyringEntry(provider, ServiceField::Secret),
                   [answered, done](std::optional<QString>, platform::SecretError error) {
                       if (std::exchange(*answered, true))
                           return;
                       switch (reachOf(error)) {
                       case services::KeyringReach::NoKeyring:
                           done(ui::KeyringState::Unavailable);
                           return;
                       case services::KeyringReach::NotAnswering:
                           done(ui::KeyringState::NotAnswering);
                           return;
                       case services::KeyringReach::NotAsked:
                       case services::KeyringReach::Answered:
                           break;
                       }
                       done(ui::KeyringState::Available);
                   });
}

void ServiceSetup::listOllamaModels(Models done) {
    const TranslationConfig& config = m_translator.config();
    // The configured address counts only while Ollama is the service in use; otherwise it would be
    // another service's address. Without one, the base comes from the service table through
    // fixedBase.
    const QString base =
        config.provider == services::TranslateProvider::Ollama && !config.baseUrl.isEmpty()
            ? config.baseUrl
            : services::fixedBase(config,
                                  services::serviceInfo(services::TranslateProvider::Ollama).base);
    // Kept as a member because replies belong to their manager: it has to live until the list
    // arrives, and later lists reuse it.
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    services::listOllamaModels(*m_network, QUrl(base), 3000, std::move(done));
}

} // namespace sivra::app
