#pragma once

#include "sivra/platform/secret_store.h"
#include "sivra/services/translation_keys.h"
#include "sivra/services/translator.h"
#include "sivra/ui/translation_setup.h"

#include <QNetworkAccessManager>

#include <functional>
#include <memory>

namespace sivra::app {

using services::kKeyringLimitMs;
using services::loadKeys;

// The translation services page's reach, for the running program: tests
// with a client of their own, saves keys to the keyring (for this run only
// when none answers) and the rest to the settings file, and puts the saved
// choice in force at once.
class ServiceSetup final : public ui::TranslationSetup {
public:
    ServiceSetup(services::Translator& translator, platform::SecretStore& keyring);

    services::TranslationConfig current() const override;
    bool chosenByEnvironment() const override;
    void test(const services::TranslationConfig& config, Tested done) override;
    void save(const services::TranslationConfig& config, Saved done) override;
    void listOllamaModels(Models done) override;
    void probeKeyring(services::TranslateProvider provider, KeyringAnswer done) override;

private:
    void saveKeys(const services::TranslationConfig& config,
                  std::function<void(ui::KeyKept kept)> done);

    services::Translator& m_translator;
    platform::SecretStore& m_keyring;
    std::unique_ptr<services::TranslationClient> m_testClient;
    // Made for the first model list, not at start.
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// Test translations wait no longer than this.
inline constexpr int kServiceTestTimeoutMs = 15000;

} // namespace sivra::app
