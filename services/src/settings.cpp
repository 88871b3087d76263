/*
 * Looks up settings by name and builds typed values from them. settingValue() is the one source:
 * the environment comes first, then the INI file, then an empty string. The loaders on top of it
 * supply defaults and turn names into enum values. Nothing is cached here, so each load asks
 * again.
 */
#include "sivra/services/settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace sivra::services {

QString configFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/SIVRA/sivra.conf");
}

QString settingValue(const QString& key) {
    const QByteArray name = key.toUtf8();
    // A variable that is set but empty still wins, which lets the environment blank out a value
    // from the file.
    if (qEnvironmentVariableIsSet(name.constData()))
        return qEnvironmentVariable(name.constData());
    const QFileInfo info(configFilePath());
    if (!info.isFile())
        return {};
    if (info.size() > kMaxConfigFileBytes) {
        static bool told = false;
        // exchange() returns the old flag, so the warning is printed once although this runs for
        // each setting.
        if (!std::exchange(told, true))
            std::fprintf(stderr, "[SIVRA] %s is larger than 1 MiB and is not read\n",
                         qPrintable(info.filePath()));
        return {};
    }
    QSettings file(info.filePath(), QSettings::IniFormat);
    return file.value(key).toString();
}

bool isPlainKeyText(const QString& value) {
    // U+FFFD is what decoding leaves in place of bytes it could not read, so a key holding it is
    // already damaged.
    return std::none_of(value.cbegin(), value.cend(), [](QChar c) {
        return c == QChar::ReplacementCharacter || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

bool hasControlCharacters(const QString& value) {
    return std::any_of(value.cbegin(), value.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

namespace {

TranslateProvider providerNamed(const QString& name) {
    const QString key = name.trimmed().toLower();
    // No name selects Function, while a misspelt one falls through to Unknown instead of quietly
    // using a default.
    if (key.isEmpty() || key == QLatin1String("function"))
        return TranslateProvider::Function;
    if (key == QLatin1String("openai"))
        return TranslateProvider::OpenAi;
    if (key == QLatin1String("libretranslate"))
        return TranslateProvider::LibreTranslate;
    return TranslateProvider::Unknown;
}

} // namespace

int requestTimeoutMs() {
    bool ok = false;
    const double seconds = settingValue(QStringLiteral("REQUEST_TIMEOUT")).trimmed().toDouble(&ok);
    // "2.5" gives 2500 ms; "abc", "0", "-1" and "86400" give the default. The upper bound also
    // keeps the product well inside int.
    return ok && seconds > 0 && seconds < 86400 ? int(seconds * 1000) : kDefaultRequestTimeoutMs;
}

bool TranslationConfig::configured() const {
    // Function is reached through endpoint and the other two through baseUrl, so each is judged by
    // the address it uses. Unknown is never configured.
    switch (provider) {
    case TranslateProvider::Function:
        return !endpoint.isEmpty();
    case TranslateProvider::OpenAi:
    case TranslateProvider::LibreTranslate:
        return !baseUrl.isEmpty();
    case TranslateProvider::Unknown:
        break;
    }
    return false;
}

TranslationConfig loadTranslationConfig() {
    // Filled by position, so these three values must follow the order of the first members of
    // TranslationConfig.
    TranslationConfig config{settingValue(QStringLiteral("TRANSLATE_ENDPOINT")),
                             settingValue(QStringLiteral("SUPABASE_ANON_KEY")),
                             settingValue(QStringLiteral("TRANSLATE_CA_FILE"))};
    if (config.endpoint.isEmpty())
        config.endpoint = QStringLiteral(SIVRA_DEFAULT_TRANSLATE_ENDPOINT);
    config.provider = providerNamed(settingValue(QStringLiteral("TRANSLATE_PROVIDER")));
    config.baseUrl = settingValue(QStringLiteral("TRANSLATE_BASE_URL")).trimmed();
    config.model = settingValue(QStringLiteral("TRANSLATE_MODEL")).trimmed();
    config.apiKey = settingValue(QStringLiteral("TRANSLATE_API_KEY"));
    config.requestTimeoutMs = requestTimeoutMs();
    return config;
}

engine::UnknownWords ipaFallback() {
    const QString value = settingValue(QStringLiteral("IPA_FALLBACK")).trimmed().toLower();
    // Anything but "rules", including an unset value, selects the model.
    return value == QLatin1String("rules") ? engine::UnknownWords::Rules
                                           : engine::UnknownWords::Model;
}

} // namespace sivra::services
