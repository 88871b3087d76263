// Keys and choices of the translation services page: the keyring is read
// at start under the environment's word, a save puts keys in the keyring and
// the rest in the file, and without a keyring no key is lost.

#include "service_setup.h"

#include "sivra/services/translation_client.h"
#include "sivra/services/translation_services.h"

#include "wait_until.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

using namespace sivra;
using services::TranslateProvider;
using services::TranslationConfig;
using sivra::testing::waitUntil;

namespace {

// A new fixture object is built for each test, so each starts with an empty configuration
// directory and an empty keyring. The helpers turn the callback-style calls of loadKeys and
// ServiceSetup::save into plain return values by spinning waitUntil until the callback has run.
class ServiceSetupTest : public ::testing::Test {
protected:
    // The variables are cleared because the environment outranks both the file and the keyring:
    // one left over from the shell that runs the tests would change what loadKeys returns.
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        for (const char* name : {"TRANSLATE_PROVIDER", "TRANSLATE_API_KEY", "TRANSLATE_APP_ID",
                                 "TRANSLATE_ENDPOINT", "TRANSLATE_BASE_URL", "TRANSLATE_MODEL"})
            qunsetenv(name);
    }
    // Only the key is unset here, being the one variable of the list that a test sets. TearDown
    // runs even when a failed ASSERT has left the test early, so the value cannot reach the next
    // one.
    void TearDown() override { qunsetenv("TRANSLATE_API_KEY"); }

    // Reads one entry straight from the INI file, past the code under test. A missing entry comes
    // back as an empty string.
    QString fileValue(const QString& key) const {
        return QSettings(services::configFilePath(), QSettings::IniFormat).value(key).toString();
    }
    // The QSettings object writes its pending change when it is destroyed, so the value is in the
    // file once this returns.
    void writeFile(const QString& key, const QString& value) const {
        QSettings file(services::configFilePath(), QSettings::IniFormat);
        file.setValue(key, value);
    }

    // Runs loadKeys to its end and returns the configuration it hands back. If no answer comes
    // within 2 s the test is marked failed and a default configuration is returned, so the
    // caller's comparisons still run.
    TranslationConfig loaded(TranslationConfig config) {
        std::optional<TranslationConfig> result;
        app::loadKeys(std::move(config), m_keyring,
                      [&](TranslationConfig c) { result = std::move(c); });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 2000));
        return result.value_or(TranslationConfig{});
    }

    // The counterpart of loaded() for a save: waits for the outcome, and on a timeout records a
    // failure and returns a default outcome.
    ui::SaveOutcome save(app::ServiceSetup& setup, const TranslationConfig& config) {
        std::optional<ui::SaveOutcome> outcome;
        setup.save(config, [&](const ui::SaveOutcome& o) { outcome = o; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 2000));
        return outcome.value_or(ui::SaveOutcome{});
    }

    // The app id is fixed, so tests that use this differ only in the key. Passing {} gives a
    // configuration without a key, and whatever key turns up later must have come from elsewhere.
    static TranslationConfig baidu(const QString& key) {
        TranslationConfig config;
        config.provider = TranslateProvider::Baidu;
        config.appId = QStringLiteral("2015063000000001");
        config.apiKey = key;
        return config;
    }

    QTemporaryDir m_home;
    platform::MemorySecretStore m_keyring;
};

// Puts a value in the keyring without going through ServiceSetup. Entries are named by service and
// field, as in "baidu.secret" or "tencent.appId". The write reports through a callback, so this
// waits for it; a read made earlier might miss the value.
void store(platform::SecretStore& keyring, const QString& entry, const QString& value) {
    bool done = false;
    keyring.write(entry, value, [&](platform::SecretError) { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done; }, 1000));
}

TEST_F(ServiceSetupTest, TheKeyringFillsKeysTheEnvironmentDoesNotSet) {
    store(m_keyring, QStringLiteral("baidu.secret"), QStringLiteral("from-keyring"));
    // The configuration already has a key from the file, and the keyring's still replaces it: the
    // keyring is more than a fallback for empty fields.
    EXPECT_EQ(loaded(baidu(QStringLiteral("from-file"))).apiKey, QStringLiteral("from-keyring"));
    // A key the keyring lacks stays as the file gave it.
    TranslationConfig youdao = baidu(QStringLiteral("from-file"));
    // Only the service changes. The keyring still holds "baidu.secret", so this also shows that
    // one service's key is not handed to another.
    youdao.provider = TranslateProvider::Youdao;
    EXPECT_EQ(loaded(youdao).apiKey, QStringLiteral("from-file"));
    // The environment wins over everything.
    qputenv("TRANSLATE_API_KEY", "from-environment");
    // The keyring still has "from-keyring" for this service. It would replace the key as it did in
    // the first check, were TRANSLATE_API_KEY not set.
    EXPECT_EQ(loaded(baidu(QStringLiteral("from-environment"))).apiKey,
              QStringLiteral("from-environment"));
    // Tencent's SecretId is kept in the keyring too.
    store(m_keyring, QStringLiteral("tencent.appId"), QStringLiteral("AKIDkept"));
    TranslationConfig tencent;
    tencent.provider = TranslateProvider::Tencent;
    EXPECT_EQ(loaded(tencent).appId, QStringLiteral("AKIDkept"));
}

TEST_F(ServiceSetupTest, ASaveKeepsKeysInTheKeyringAndTheChoiceInTheFile) {
    // Planted so that the save has an old key to remove; the check for "plain-text" below depends
    // on it.
    writeFile(QStringLiteral("TRANSLATE_API_KEY"), QStringLiteral("old plain-text key"));
    services::Translator translator(TranslationConfig{});
    app::ServiceSetup setup(translator, m_keyring);
    const ui::SaveOutcome outcome = save(setup, baidu(QStringLiteral("new-secret")));
    EXPECT_TRUE(outcome.fileWritten);
    EXPECT_EQ(outcome.key, ui::KeyKept::Keyring);
    EXPECT_EQ(fileValue(QStringLiteral("TRANSLATE_PROVIDER")), QStringLiteral("baidu"));
    EXPECT_EQ(fileValue(QStringLiteral("TRANSLATE_APP_ID")), QStringLiteral("2015063000000001"));
    // The raw bytes are searched rather than one entry, so a key written under an unexpected name
    // would be found too.
    QFile file(services::configFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("new-secret")) << "no key in the file";
    EXPECT_FALSE(text.contains("plain-text")) << "the old key moved out with the new one in";
    // The configuration passed in has no key, so "new-secret" can only come from the keyring. This
    // ties the two halves together: save must write the very entry that loadKeys reads.
    EXPECT_EQ(loaded(baidu({})).apiKey, QStringLiteral("new-secret"));
    // In force at once.
    EXPECT_EQ(translator.config().provider, TranslateProvider::Baidu);
    EXPECT_EQ(translator.config().apiKey, QStringLiteral("new-secret"));
}

TEST_F(ServiceSetupTest, WithoutAKeyringTheKeyLivesForThisRunAndNothingIsLost) {
    writeFile(QStringLiteral("TRANSLATE_API_KEY"), QStringLiteral("kept-key"));
    // Set before the save, so the attempt to store the key fails while the file can still be
    // written.
    m_keyring.failure = platform::SecretError::NoKeyring;
    services::Translator translator(TranslationConfig{});
    app::ServiceSetup setup(translator, m_keyring);
    const ui::SaveOutcome outcome = save(setup, baidu(QStringLiteral("typed")));
    EXPECT_TRUE(outcome.fileWritten);
    EXPECT_EQ(outcome.key, ui::KeyKept::ThisRun);
    EXPECT_EQ(translator.config().apiKey, QStringLiteral("typed"));
    // The file's old key may go only once the keyring has taken the new one. Here it has not, and
    // removing the old key would leave none for the next start.
    EXPECT_EQ(fileValue(QStringLiteral("TRANSLATE_API_KEY")), QStringLiteral("kept-key"));
    QFile file(services::configFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("typed"));
}

// What the keyring answered travels with the configuration, so a lookup
// whose key could not be read says the keyring is the cause; the page asks
// it and says where keys go.
TEST_F(ServiceSetupTest, TheKeyringsAnswerIsToldTruthfully) {
    using services::KeyringReach;
    // Each row gives the keyring's error, the reach loadKeys records, the state the page is told
    // and the kind of failure a lookup reports. In the first row the keyring answers but holds no
    // key, so the lookup blames the missing field. TimedOut and Denied both count as not
    // answering, apart from NoKeyring.
    const std::tuple<std::optional<platform::SecretError>, KeyringReach, ui::KeyringState,
                     engine::TranslationFailureKind>
        cases[] = {
            {std::nullopt, KeyringReach::Answered, ui::KeyringState::Available,
             engine::TranslationFailureKind::MissingField},
            {platform::SecretError::NoKeyring, KeyringReach::NoKeyring,
             ui::KeyringState::Unavailable, engine::TranslationFailureKind::KeyringUnreachable},
            {platform::SecretError::TimedOut, KeyringReach::NotAnswering,
             ui::KeyringState::NotAnswering, engine::TranslationFailureKind::KeyringUnreachable},
            {platform::SecretError::Denied, KeyringReach::NotAnswering,
             ui::KeyringState::NotAnswering, engine::TranslationFailureKind::KeyringUnreachable},
        };
    for (const auto& [error, reach, state, kind] : cases) {
        // The same keyring serves all rows, so its failure is set anew each time; the empty value
        // in the first row means it answers normally.
        m_keyring.failure = error;
        // With no key given, the lookup has to fail, and the keyring's recorded reach decides
        // which kind of failure it is.
        const TranslationConfig config = loaded(baidu({}));
        EXPECT_EQ(config.keyring, reach) << int(reach);

        services::TranslationClient client(config);
        std::optional<engine::Translation> answer;
        client.translate(QStringLiteral("Hello"), QStringLiteral("Simplified Chinese"),
                         [&](engine::Translation t) { answer = std::move(t); });
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 2000));
        // A Translation tests true on success, so this has to hold before failure() is read.
        ASSERT_FALSE(*answer);
        EXPECT_EQ(answer->failure().kind, kind) << answer->failure().detail;

        services::Translator translator(config);
        app::ServiceSetup setup(translator, m_keyring);
        std::optional<ui::KeyringState> told;
        setup.probeKeyring(TranslateProvider::Baidu, [&](ui::KeyringState s) { told = s; });
        ASSERT_TRUE(waitUntil([&] { return told.has_value(); }, 2000));
        EXPECT_EQ(*told, state) << int(reach);
    }
}

// A keyring that never answers holds nothing up for long: every entry is
// asked for at once, and after one overall limit the keys the file and the
// environment give are used, the keyring marked as not answering.
class SilentKeyring final : public platform::SecretStore {
public:
    // Keeps the callback instead of calling it. The test can then count the requests and answer
    // one long after the limit has passed.
    void read(const QString&, Read done) override { pending.push_back(std::move(done)); }
    void write(const QString&, const QString&, Written) override {}
    std::vector<Read> pending;
};

TEST_F(ServiceSetupTest, ASilentKeyringIsWaitedForOnceAndBriefly) {
    SilentKeyring silent;
    TranslationConfig tencent;
    tencent.provider = TranslateProvider::Tencent; // two entries: the SecretId and the key
    tencent.apiKey = QStringLiteral("from-file");
    std::optional<TranslationConfig> result;
    QElapsedTimer clock;
    clock.start();
    // The last argument shortens the overall limit to 300 ms, so the test need not sit through the
    // default one.
    app::loadKeys(
        tencent, silent, [&](TranslationConfig c) { result = std::move(c); }, 300);
    // Checked before the event loop has run again: both reads must have been issued within the
    // loadKeys call itself. Had the second waited for the first, only one would be pending here.
    EXPECT_EQ(silent.pending.size(), 2u) << "asked together, not one after another";
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 3000));
    // The bound is far above the 300 ms limit, to leave room for a slow machine.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(result->keyring, services::KeyringReach::NotAnswering);
    EXPECT_EQ(result->apiKey, QStringLiteral("from-file"));
    // A late answer changes nothing and is not heard twice.
    silent.pending[0](QStringLiteral("late"), platform::SecretError::None);
    // The callback assigns result whenever it runs, so a second delivery carrying the late value
    // would show here.
    EXPECT_EQ(result->apiKey, QStringLiteral("from-file"));
}

TEST_F(ServiceSetupTest, AServiceWithoutKeysNeedsNoKeyring) {
    // The keyring is made to fail on purpose: a service that has no key must report NotNeeded, not
    // ThisRun, even then.
    m_keyring.failure = platform::SecretError::NoKeyring;
    services::Translator translator(TranslationConfig{});
    app::ServiceSetup setup(translator, m_keyring);
    TranslationConfig config;
    config.provider = TranslateProvider::MyMemory;
    config.email = QStringLiteral("ann@example.org");
    const ui::SaveOutcome outcome = save(setup, config);
    EXPECT_EQ(outcome.key, ui::KeyKept::NotNeeded);
    EXPECT_EQ(fileValue(QStringLiteral("TRANSLATE_PROVIDER")), QStringLiteral("mymemory"));
    EXPECT_EQ(fileValue(QStringLiteral("MYMEMORY_EMAIL")), QStringLiteral("ann@example.org"));
}

} // namespace
