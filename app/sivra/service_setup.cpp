#include "service_setup.h"

#include "sivra/engine/lookup.h"
#include "sivra/services/translation_services.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace sivra::app {
namespace {

using services::ServiceField;
using services::TranslationConfig;

const QString kKeyVariable = QStringLiteral("TRANSLATE_API_KEY");
const QString kAppIdVariable = QStringLiteral("TRANSLATE_APP_ID");

// The keyring entries of a configuration: (entry, the member it fills,
// the variable that overrides it).
struct SecretField {
    QString entry;
    QString TranslationConfig::*member;
    QString variable;
};

QList<SecretField> secretFields(const TranslationConfig& config) {
    const services::TranslationServiceInfo& info = services::serviceInfo(config.provider);
    QList<SecretField> fields;
    if (info.fields.contains(ServiceField::Secret))
        fields.append({services::keyringEntry(config.provider, ServiceField::Secret),
                       &TranslationConfig::apiKey, kKeyVariable});
    if (info.appIdIsSecret)
        fields.append({services::keyringEntry(config.provider, ServiceField::AppId),
                       &TranslationConfig::appId, kAppIdVariable});
    return fields;
}

services::KeyringReach reachOf(platform::SecretError error) {
    switch (error) {
    case platform::SecretError::None:
    case platform::SecretError::NotFound:
        return services::KeyringReach::Answered;
    case platform::SecretError::NoKeyring:
        return services::KeyringReach::NoKeyring;
    case platform::SecretError::Denied:
    case platform::SecretError::TimedOut:
    case platform::SecretError::Other:
        break;
    }
    return services::KeyringReach::NotAnswering;
}

} // namespace

void loadKeys(TranslationConfig config, platform::SecretStore& keyring,
              std::function<void(TranslationConfig)> done, int limitMs) {
    QList<SecretField> fields = secretFields(config);
    fields.removeIf(
        [](const SecretField& f) { return services::settingFromEnvironment(f.variable); });
    if (fields.isEmpty()) {
        QTimer::singleShot(0,
                           [config = std::move(config), done = std::move(done)] { done(config); });
        return;
    }
    // Every entry is asked for at once, and the whole waits no longer than
    // `limitMs`: a keyring that does not answer then counts as such, and
    // the keys the file and the environment give are used.
    struct Load {
        TranslationConfig config;
        std::function<void(TranslationConfig)> done;
        qsizetype waiting;
        bool finished = false;
        void finish() {
            if (!std::exchange(finished, true))
                done(config);
        }
    };
    auto load = std::make_shared<Load>(Load{std::move(config), std::move(done), fields.size()});
    for (const SecretField& field : fields) {
        keyring.read(field.entry,
                     [load, field](std::optional<QString> value, platform::SecretError error) {
                         if (load->finished)
                             return;
                         if (value && !value->isEmpty())
                             load->config.*(field.member) = *value;
                         // The worst answer of all the entries read is the one kept.
                         load->config.keyring = std::max(load->config.keyring, reachOf(error));
                         if (--load->waiting == 0)
                             load->finish();
                     });
    }
    QTimer::singleShot(limitMs, [load] {
        if (load->finished)
            return;
        load->config.keyring = services::KeyringReach::NotAnswering;
        load->finish();
    });
}

ServiceSetup::ServiceSetup(services::Translator& translator, platform::SecretStore& keyring)
    : m_translator(translator), m_keyring(keyring) {}

TranslationConfig ServiceSetup::current() const {
    return m_translator.config();
}

bool ServiceSetup::chosenByEnvironment() const {
    return services::settingFromEnvironment(QStringLiteral("TRANSLATE_PROVIDER"));
}

void ServiceSetup::test(const TranslationConfig& config, Tested done) {
    TranslationConfig tested = config;
    tested.requestTimeoutMs = std::min(tested.requestTimeoutMs, kServiceTestTimeoutMs);
    // A newer test replaces an older one, whose answer is then not heard.
    m_testClient = std::make_unique<services::TranslationClient>(tested);
    m_testClient->translate(
        ui::kServiceTestText,
        QString::fromUtf8(engine::kTargetChinese.data(), qsizetype(engine::kTargetChinese.size())),
        std::move(done));
}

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
    auto kept = std::make_shared<ui::KeyKept>(ui::KeyKept::Keyring);
    auto remaining = std::make_shared<int>(int(fields.size()));
    for (const SecretField& field : fields) {
        m_keyring.write(field.entry, config.*(field.member),
                        [kept, remaining, done](platform::SecretError error) {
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
        outcome.fileWritten = services::saveTranslationChoice(config, kept == ui::KeyKept::Keyring);
        // The environment keeps the last word over the saved choice.
        m_translator.reconfigure(chosenByEnvironment() ? services::loadTranslationConfig()
                                                       : config);
        done(outcome);
    });
}

void ServiceSetup::probeKeyring(services::TranslateProvider provider, KeyringAnswer done) {
    auto answered = std::make_shared<bool>(false);
    QTimer::singleShot(kKeyringLimitMs, [answered, done] {
        if (!std::exchange(*answered, true))
            done(ui::KeyringState::NotAnswering);
    });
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
    const QString base =
        config.provider == services::TranslateProvider::Ollama && !config.baseUrl.isEmpty()
            ? config.baseUrl
            : services::fixedBase(config,
                                  services::serviceInfo(services::TranslateProvider::Ollama).base);
    services::listOllamaModels(m_network, QUrl(base), 3000, std::move(done));
}

} // namespace sivra::app
