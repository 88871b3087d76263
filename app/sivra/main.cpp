#include "lookup_command.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "lookup") == 0)
        return sivra::app::runLookupCommand(argc, argv);
    std::fprintf(stderr, "usage: sivra lookup TEXT...\n");
    return 2;
}
