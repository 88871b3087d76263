#include "accent_argument.h"

#include "sivra/engine/transcription.h"
#include "sivra/services/key_value_store.h"
#include "sivra/services/user_settings.h"

#include <QCoreApplication>

#include <cstring>
#include <string_view>

namespace sivra::app {

bool applyAccentArgument(int& argc, char** argv) {
    engine::TranscriptionOptions options = engine::transcriptionOptions();
    // The settings' folder is named after the application.
    QCoreApplication::setApplicationName(QStringLiteral("SIVRA"));
    const services::FileKeyValueStore store;
    engine::accentFromId(services::loadSettings(store).ipaAccent.toStdString(), options.accent);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        int taken = 0;
        std::string_view id;
        if (arg == "--accent" && i + 1 < argc) {
            id = argv[i + 1];
            taken = 2;
        } else if (arg.starts_with("--accent=")) {
            id = arg.substr(9);
            taken = 1;
        } else if (arg == "--accent") {
            return false;
        }
        if (taken == 0)
            continue;
        if (!engine::accentFromId(id, options.accent))
            return false;
        for (int k = i; k + taken < argc; ++k)
            argv[k] = argv[k + taken];
        argc -= taken;
        break;
    }
    engine::setTranscriptionOptions(options);
    return true;
}

} // namespace sivra::app
