#include "lookup_command.h"
#include "message_filter.h"
#include "ocr_command.h"
#include "poster_command.h"
#include "run.h"
#include "sivra/engine/transcription.h"
#include "sivra/services/settings.h"
#include "trigger_command.h"
#include "usage.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
    {"trigger", sivra::app::runTriggerCommand},
    {"--help", [](int, char**) { return sivra::app::printUsage(); }},
    {"-h", [](int, char**) { return sivra::app::printUsage(); }},
    {"--version", [](int, char**) { return sivra::app::printVersion(); }},
};

} // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // A huge lookup's arrays are megabytes each. With a fixed threshold
    // they always get their own mapping and go back to the system the
    // moment they are freed; glibc's sliding one would move them into the
    // heap after the first, where some stay resident for good.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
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
