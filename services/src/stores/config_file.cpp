#include "sivra/services/config_file.h"

#include "sivra/base/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace sivra::services {

QString configFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/SIVRA/sivra.conf");
}

QString settingValue(const QString& key) {
    const QByteArray name = key.toUtf8();
    if (qEnvironmentVariableIsSet(name.constData()))
        return qEnvironmentVariable(name.constData());
    const QFileInfo info(configFilePath());
    if (!info.isFile())
        return {};
    if (info.size() > kMaxConfigFileBytes) {
        static bool told = false;
        if (!std::exchange(told, true))
            base::logLine(QStringLiteral("[SIVRA] %1 is larger than 1 MiB and is not read")
                              .arg(info.filePath()));
        return {};
    }
    QSettings file(info.filePath(), QSettings::IniFormat);
    return file.value(key).toString();
}

bool isPlainKeyText(const QString& value) {
    return std::none_of(value.cbegin(), value.cend(), [](QChar c) {
        return c == QChar::ReplacementCharacter || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

bool hasControlCharacters(const QString& value) {
    return std::any_of(value.cbegin(), value.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

int requestTimeoutMs() {
    bool ok = false;
    const double seconds = settingValue(QStringLiteral("REQUEST_TIMEOUT")).trimmed().toDouble(&ok);
    return ok && seconds > 0 && seconds < 86400 ? int(seconds * 1000) : kDefaultRequestTimeoutMs;
}

bool settingFromEnvironment(const QString& name) {
    return qEnvironmentVariableIsSet(name.toUtf8().constData());
}

engine::UnknownWords ipaFallback() {
    const QString value = settingValue(QStringLiteral("IPA_FALLBACK")).trimmed().toLower();
    return value == QLatin1String("rules") ? engine::UnknownWords::Rules
                                           : engine::UnknownWords::Model;
}

} // namespace sivra::services
