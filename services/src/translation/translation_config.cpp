#include "sivra/services/translation_config.h"

#include "sivra/services/translation_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <unistd.h>

namespace sivra::services {

TranslationConfig loadTranslationConfig() {
    TranslationConfig config{settingValue(QStringLiteral("TRANSLATE_ENDPOINT")),
                             settingValue(QStringLiteral("SUPABASE_ANON_KEY")),
                             settingValue(QStringLiteral("TRANSLATE_CA_FILE"))};
    if (config.endpoint.isEmpty())
        config.endpoint = QStringLiteral(SIVRA_DEFAULT_TRANSLATE_ENDPOINT);
    config.provider = providerNamed(settingValue(QStringLiteral("TRANSLATE_PROVIDER")));
    config.baseUrl = settingValue(QStringLiteral("TRANSLATE_BASE_URL")).trimmed();
    config.model = settingValue(QStringLiteral("TRANSLATE_MODEL")).trimmed();
    config.apiKey = settingValue(QStringLiteral("TRANSLATE_API_KEY"));
    config.appId = settingValue(QStringLiteral("TRANSLATE_APP_ID")).trimmed();
    config.email = settingValue(QStringLiteral("MYMEMORY_EMAIL")).trimmed();
    config.region = settingValue(QStringLiteral("TENCENT_REGION")).trimmed();
    config.serviceBase = qEnvironmentVariable("SIVRA_SERVICE_BASE").trimmed();
    config.requestTimeoutMs = requestTimeoutMs();
    return config;
}

bool saveTranslationChoice(const TranslationConfig& config, bool keyInKeyring) {
    QDir().mkpath(QFileInfo(configFilePath()).absolutePath());
    // The file may hold a key: it is the owner's alone from its first byte
    // (the settings writer keeps an existing file's mode).
    const QByteArray path = QFile::encodeName(configFilePath());
    if (const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        fd >= 0)
        ::close(fd);
    QSettings file(configFilePath(), QSettings::IniFormat);
    const std::pair<const char*, QString> fields[] = {
        {"TRANSLATE_PROVIDER", providerId(config.provider)},
        {"TRANSLATE_BASE_URL", config.baseUrl},
        {"TRANSLATE_MODEL", config.model},
        {"TRANSLATE_APP_ID", serviceInfo(config.provider).appIdIsSecret ? QString() : config.appId},
        {"MYMEMORY_EMAIL", config.email},
    };
    for (const auto& [name, value] : fields) {
        if (value.isEmpty())
            file.remove(QLatin1String(name));
        else
            file.setValue(QLatin1String(name), value);
    }
    if (keyInKeyring)
        file.remove(QStringLiteral("TRANSLATE_API_KEY"));
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace sivra::services
