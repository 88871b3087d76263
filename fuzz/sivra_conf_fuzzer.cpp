// sivra.conf as the user may have written it: any bytes give a translation
// and a recognition configuration, never a crash; a key that holds a line
// break (it would end a request's header) is refused before anything is
// sent (a service not set up sends nothing anyway).

#include "sivra/services/ocr.h"
#include "sivra/services/translation_client.h"
#include "sivra/services/translation_config.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// A configuration folder of the run's own, set before the first read.
QString configFile() {
    static const QString path = [] {
        char folder[] = "/tmp/sivra-conf-fuzz-XXXXXX";
        if (!::mkdtemp(folder))
            std::abort();
        qputenv("XDG_CONFIG_HOME", folder);
        for (const char* name : {"TRANSLATE_PROVIDER", "TRANSLATE_ENDPOINT", "TRANSLATE_BASE_URL",
                                 "TRANSLATE_API_KEY", "TRANSLATE_APP_ID", "TRANSLATE_MODEL",
                                 "OCR_API_KEY", "OCR_ENDPOINT", "REQUEST_TIMEOUT"})
            qunsetenv(name);
        QDir().mkpath(QString::fromLatin1(folder) + QStringLiteral("/SIVRA"));
        return QString::fromLatin1(folder) + QStringLiteral("/SIVRA/sivra.conf");
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sivra::services;
    QFile file(configFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    const TranslationConfig translation = loadTranslationConfig();
    for (const QString& key : {translation.apiKey, translation.appId})
        if ((key.contains(u'\n') || key.contains(u'\r')) && translation.configured() &&
            TranslationClient(translation).refusal().isEmpty())
            std::abort();
    loadOcrConfig();
    return 0;
}
