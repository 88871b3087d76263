#include "lookup_command.h"

#include "sivra/engine/json.h"
#include "sivra/engine/unicode.h"
#include "sivra/services/settings.h"
#include "sivra/services/translation_client.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <memory>

namespace sivra::app {
namespace {

bool writeResult(const engine::LookupResult& result) {
    std::string json;
    engine::appendJson(json, result);
    json += '\n';
    return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() &&
           std::fflush(stdout) == 0;
}

} // namespace

std::optional<std::string> joinedText(int argc, char** argv, int first) {
    std::string text;
    for (int i = first; i < argc; ++i) {
        if (i > first)
            text += ' ';
        text += argv[i];
    }
    if (auto offset = engine::firstInvalidUtf8(text)) {
        std::fprintf(stderr, "sivra: text is not valid UTF-8 (byte offset %zu)\n", *offset);
        return std::nullopt;
    }
    return text;
}

void lookUpThen(const std::string& text, std::function<void(const engine::LookupResult&)> done) {
    // Lives as long as the process: answers may still arrive while the
    // caller winds down.
    static auto* client = [] {
        auto* created = new services::TranslationClient(services::loadTranslationConfig());
        created->warnIfRefused();
        created->setFailureReporter([](const QString& why) {
            std::fprintf(stderr, "sivra: translation failed: %s\n", why.toLocal8Bit().constData());
        });
        return created;
    }();
    // Started from the event loop, so a lookup that completes at once (blank
    // text) still ends the loop it runs in.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [text, done = std::move(done)] {
            engine::lookupText(client->translateFunction(), text, done);
        },
        Qt::QueuedConnection);
}

int runLookupCommand(int argc, char** argv) {
    const auto text = joinedText(argc, argv, 2);
    if (!text)
        return 2;
    QCoreApplication app(argc, argv);
    lookUpThen(*text, [](const engine::LookupResult& result) {
        QCoreApplication::exit(writeResult(result) ? 0 : 1);
    });
    return app.exec();
}

} // namespace sivra::app
