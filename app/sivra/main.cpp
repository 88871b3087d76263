#include "lookup_command.h"
#include "message_filter.h"
#include "ocr_command.h"
#include "poster_command.h"
#include "run.h"
#include "services_command.h"
#include "sivra/engine/transcription.h"
#include "sivra/services/settings.h"
#include "sivra/ui/memory_policy.h"
#include "trigger_command.h"
#include "usage.h"

#include <cstring>
#include <string>

namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
};

constexpr Command kCommands[] = {
    {"lookup", sivra::app::runLookupCommand},
    {"ocr", sivra::app::runOcrCommand},
    {"poster", sivra::app::runPosterCommand},
    {"services", sivra::app::runServicesCommand},
    {"trigger", sivra::app::runTriggerCommand},
    {"--help", [](int, char**) { return sivra::app::printUsage(); }},
    {"-h", [](int, char**) { return sivra::app::printUsage(); }},
    {"--version", [](int, char**) { return sivra::app::printVersion(); }},
};

} // namespace

int main(int argc, char** argv) {
    sivra::ui::configureAllocator(); // see memory_policy.h
    sivra::app::installMessageFilter();
    sivra::engine::setTranscriptionOptions({sivra::services::ipaFallback(), true});
    if (argc < 2)
        return sivra::app::run(argc, argv);
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(argc, argv);
    }
    const std::string problem = std::string("unknown command or option: ") + argv[1];
    return sivra::app::usageError(problem.c_str());
}
