#include "accent_argument.h"
#include "define_command.h"
#include "export_command.h"
#include "history_command.h"
#include "lookup_command.h"
#include "message_filter.h"
#include "ocr_command.h"
#include "poster_command.h"
#include "run.h"
#include "services_command.h"
#include "sivra/engine/transcription.h"
#include "sivra/platform/session_bus.h"
#include "sivra/services/config_file.h"
#include "sivra/ui/memory_policy.h"
#include "start_trace.h"
#include "trigger_command.h"
#include "usage.h"

#include <cstring>
#include <string>

namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    bool usesSessionBus; // the keyring, the desktop's services
};

constexpr Command kCommands[] = {
    {"lookup", sivra::app::runLookupCommand, true},
    {"define", sivra::app::runDefineCommand, false},
    {"history", sivra::app::runHistoryCommand, false},
    {"export", sivra::app::runExportCommand, false},
    {"ocr", sivra::app::runOcrCommand, false},
    {"poster", sivra::app::runPosterCommand, true},
    {"services", sivra::app::runServicesCommand, true},
    {"trigger", sivra::app::runTriggerCommand, false},
    {"--help", [](int, char**) { return sivra::app::printUsage(); }, false},
    {"-h", [](int, char**) { return sivra::app::printUsage(); }, false},
    {"--version", [](int, char**) { return sivra::app::printVersion(); }, false},
};

} // namespace

int main(int argc, char** argv) {
    sivra::app::markStart("main");
    sivra::ui::configureAllocator(); // see memory_policy.h
    sivra::app::installMessageFilter();
    // The popup applies the stored 音标 itself; the commands take it from the
    // settings file unless --accent says otherwise.
    sivra::engine::setTranscriptionOptions({sivra::services::ipaFallback(), true});
    if (argc >= 2 && !sivra::app::applyAccentArgument(argc, argv))
        return sivra::app::usageError("--accent takes us or uk");
    // A session bus that takes connections and never answers would hold
    // the first label drawn, and every keyring read, for good.
    if (argc < 2) {
        sivra::platform::avoidSilentSessionBus(sivra::platform::kSessionBusLimitMs);
        sivra::app::markStart("bus");
        return sivra::app::run(argc, argv);
    }
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) != 0)
            continue;
        if (command.usesSessionBus)
            sivra::platform::avoidSilentSessionBus(sivra::platform::kSessionBusLimitMs);
        return command.run(argc, argv);
    }
    const std::string problem = std::string("unknown command or option: ") + argv[1];
    return sivra::app::usageError(problem.c_str());
}
