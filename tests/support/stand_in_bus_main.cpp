// The stand-in session bus as a program, for end-to-end tests:
//   stand_in_bus PATH silent|auth-only|hangs-up
// Listens on PATH until killed.

#include "stand_in_bus.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    using sivra::testing::BusManner;
    if (argc != 3) {
        std::fprintf(stderr, "usage: stand_in_bus PATH silent|auth-only|hangs-up\n");
        return 2;
    }
    const BusManner manner = std::strcmp(argv[2], "auth-only") == 0  ? BusManner::AuthOnly
                             : std::strcmp(argv[2], "hangs-up") == 0 ? BusManner::HangsUp
                                                                     : BusManner::Silent;
    return sivra::testing::serveStandInBus(argv[1], manner) ? 0 : 1;
}
