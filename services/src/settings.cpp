#include "sivra/services/settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace sivra::services {

QString configFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/SIVRA/sivra.conf");
}

QString settingValue(const QString& key) {
    const QByteArray name = key.toUtf8();
    if (qEnvironmentVariableIsSet(name.constData()))
        return qEnvironmentVariable(name.constData());
    QSettings file(configFilePath(), QSettings::IniFormat);
    return file.value(key).toString();
}

TranslationConfig loadTranslationConfig() {
    TranslationConfig config{settingValue(QStringLiteral("TRANSLATE_ENDPOINT")),
                             settingValue(QStringLiteral("SUPABASE_ANON_KEY")),
                             settingValue(QStringLiteral("TRANSLATE_CA_FILE"))};
    if (config.endpoint.isEmpty())
        config.endpoint = QStringLiteral(SIVRA_DEFAULT_TRANSLATE_ENDPOINT);
    return config;
}

} // namespace sivra::services
