#include "sivra/base/log.h"
#include "sivra/services/config_file.h"
#include "sivra/services/translation_config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sivra::services;

namespace {

// Points the per-user config folder at a fresh directory and clears the
// translation variables for the duration of one test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        // Values from the developer's own shell would otherwise win over the file under test.
        for (const char* key : {"TRANSLATE_ENDPOINT", "SUPABASE_ANON_KEY", "TRANSLATE_CA_FILE"})
            qunsetenv(key);
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    void writeConfig(const QByteArray& content) {
        // Opening a file for writing does not create missing folders.
        ASSERT_TRUE(QDir().mkpath(m_home.path() + QStringLiteral("/SIVRA")));
        QFile file(configFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir m_home;
};

TEST_F(SettingsTest, ConfigFileLivesInTheUserConfigFolder) {
    EXPECT_EQ(configFilePath(), m_home.path() + QStringLiteral("/SIVRA/sivra.conf"));
}

TEST_F(SettingsTest, ReadsTheConfigFile) {
    writeConfig("TRANSLATE_ENDPOINT=https://abc.example.co/functions/v1/translate\n"
                "SUPABASE_ANON_KEY=file-key\n");
    auto config = loadTranslationConfig();
    EXPECT_EQ(config.endpoint, QStringLiteral("https://abc.example.co/functions/v1/translate"));
    EXPECT_EQ(config.anonKey, QStringLiteral("file-key"));
    EXPECT_TRUE(config.caFile.isEmpty());
}

// A settings file past 1 MiB is not read at all (it would cost its size at
// every setting looked up); one just under is.
TEST_F(SettingsTest, AHugeConfigFileIsNotRead) {
    const QByteArray line = "TRANSLATE_ENDPOINT=https://abc.example.co/t\n";
    QByteArray padding(kMaxConfigFileBytes - line.size() - 2, '#');
    writeConfig(line + padding + "\n");
    EXPECT_EQ(loadTranslationConfig().endpoint, QStringLiteral("https://abc.example.co/t"));
    QStringList logged;
    sivra::base::setLogSink([&logged](const QString& text) { logged << text; });
    writeConfig(line + padding + QByteArray(64, '#') + "\n");
    EXPECT_TRUE(loadTranslationConfig().endpoint.isEmpty());
    EXPECT_TRUE(loadTranslationConfig().endpoint.isEmpty());
    sivra::base::setLogSink({});
    ASSERT_EQ(logged.size(), 1) << "said once, through the program's log";
    EXPECT_TRUE(logged[0].contains(QStringLiteral("is larger than 1 MiB")))
        << logged[0].toStdString();
}

TEST_F(SettingsTest, EnvironmentWinsEvenWhenEmpty) {
    writeConfig("TRANSLATE_ENDPOINT=https://abc.example.co/t\nSUPABASE_ANON_KEY=file-key\n");
    qputenv("TRANSLATE_ENDPOINT", "https://env.example.co/t");
    // A variable that is set but empty still hides the file's key.
    qputenv("SUPABASE_ANON_KEY", "");
    auto config = loadTranslationConfig();
    EXPECT_EQ(config.endpoint, QStringLiteral("https://env.example.co/t"));
    EXPECT_TRUE(config.anonKey.isEmpty());
    // TearDown only removes the folder variable, so these are cleared here.
    qunsetenv("TRANSLATE_ENDPOINT");
    qunsetenv("SUPABASE_ANON_KEY");
}

TEST_F(SettingsTest, NothingConfiguredGivesEmptyValues) {
    auto config = loadTranslationConfig();
    // Without file or environment the endpoint is the build's default.
    EXPECT_EQ(config.endpoint, QStringLiteral(SIVRA_DEFAULT_TRANSLATE_ENDPOINT));
    EXPECT_TRUE(config.anonKey.isEmpty());
}

} // namespace
