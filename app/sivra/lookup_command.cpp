#include "lookup_command.h"

#include "sivra/engine/json.h"
#include "sivra/engine/lookup.h"
#include "sivra/engine/unicode.h"
#include "sivra/services/settings.h"
#include "sivra/services/translation_client.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <string>

namespace sivra::app {
namespace {

std::string joinedText(int argc, char** argv) {
    std::string text;
    for (int i = 2; i < argc; ++i) {
        if (i > 2)
            text += ' ';
        text += argv[i];
    }
    return text;
}

bool writeResult(const engine::LookupResult& result) {
    std::string json;
    engine::appendJson(json, result);
    json += '\n';
    return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() &&
           std::fflush(stdout) == 0;
}

} // namespace

int runLookupCommand(int argc, char** argv) {
    const std::string text = joinedText(argc, argv);
    if (auto offset = engine::firstInvalidUtf8(text)) {
        std::fprintf(stderr, "sivra: text is not valid UTF-8 (byte offset %zu)\n", *offset);
        return 2;
    }
    QCoreApplication app(argc, argv);
    services::TranslationClient client(services::loadTranslationConfig());
    int status = 0;
    // Started from the event loop, so a lookup that completes at once (blank
    // text) still ends the loop it runs in.
    QMetaObject::invokeMethod(
        &app,
        [&] {
            engine::lookupText(client.translateFunction(), text,
                               [&](const engine::LookupResult& result) {
                                   status = writeResult(result) ? 0 : 1;
                                   QCoreApplication::exit(status);
                               });
        },
        Qt::QueuedConnection);
    app.exec();
    return status;
}

} // namespace sivra::app
