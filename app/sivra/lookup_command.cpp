#include "lookup_command.h"

#include "service_setup.h"

#include "console.h"

#include "sivra/engine/json.h"
#include "sivra/engine/transcription.h"
#include "sivra/engine/unicode.h"
#include "sivra/services/outside_text.h"
#include "sivra/services/translation_client.h"
#include "sivra/services/translation_config.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <memory>

namespace sivra::app {
namespace {

// JSON already escapes control characters; the bidirectional overrides and
// isolates, which would reorder what a terminal shows, are escaped too. Every
// non-ASCII character of JSON text stands inside a string, so the escape is
// always valid there.
std::string withEscapedBidiControls(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (std::size_t pos = 0; pos < json.size();) {
        const std::size_t start = pos;
        const char32_t c = engine::decodeUtf8(json, pos);
        if (services::isBidiControl(c)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out += escaped;
        } else {
            out.append(json, start, pos - start);
        }
    }
    return out;
}

// Each failed step, on standard error in the service's or the system's own
// words; the JSON carries it typed.
void sayFailures(const engine::LookupResult& result) {
    const std::pair<const char*, const std::optional<engine::TranslationFailure>*> steps[] = {
        {"translation into English failed", &result.englishFailure},
        {"translation failed", &result.translationFailure}};
    for (const auto& [what, failure] : steps) {
        if (!*failure)
            continue;
        const std::string detail = (*failure)->detail.empty()
                                       ? std::string(engine::failureKindName((*failure)->kind))
                                       : (*failure)->detail;
        std::fprintf(
            stderr, "sivra: %s: %s\n", what,
            services::terminalLine(QString::fromStdString(detail)).toLocal8Bit().constData());
        // The tray app may still translate: a key it was given while the
        // keyring did not answer lives in that process alone.
        if ((*failure)->kind == engine::TranslationFailureKind::KeyringUnreachable)
            std::fputs("sivra: this command reads the service's key from the system keyring "
                       "only, not from the running SIVRA; give it here with TRANSLATE_API_KEY "
                       "(and TRANSLATE_APP_ID where the service has one), or save the key again "
                       "in 设置 → 翻译服务 once the keyring answers\n",
                       stderr);
    }
}

bool writeResult(const engine::LookupResult& result) {
    sayFailures(result);
    std::string json;
    engine::appendJson(json, result);
    // Which IPA the words are in, as the last member.
    json.insert(json.size() - 1,
                std::string(",\"accent\":\"") +
                    std::string(engine::accentId(engine::transcriptionOptions().accent)) + "\"");
    json = withEscapedBidiControls(json);
    json += '\n';
    const bool written =
        std::fwrite(json.data(), 1, json.size(), stdout) == json.size() && std::fflush(stdout) == 0;
    if (!written)
        std::fprintf(stderr, "sivra: cannot write to standard output\n");
    return written;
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
    static platform::SecretStore* keyring = platform::createSecretStore().release();
    // The keys kept in the keyring first, then the lookup, both from the
    // event loop, so a lookup that completes at once (blank text) still
    // ends the loop it runs in.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [text, done = std::move(done)] {
            loadKeys(services::loadTranslationConfig(), *keyring,
                     [text, done](services::TranslationConfig config) {
                         warnIfKeyringSilent(config, "sivra: ");
                         // Never destroyed: its manager must not outlive the
                         // application object it would disconnect from.
                         auto* client = new services::TranslationClient(std::move(config));
                         warnIfTranslationRefused(*client);
                         engine::lookupText(client->translateFunction(), text, done);
                     });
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
