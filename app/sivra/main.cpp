#include "lookup_command.h"
#include "run.h"

#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "lookup") == 0)
        return sivra::app::runLookupCommand(argc, argv);
    return sivra::app::run(argc, argv);
}
