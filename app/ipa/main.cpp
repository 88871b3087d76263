/*
 * Passes the arguments to run and returns its exit status.
 */
#include "cli.h"

int main(int argc, char** argv) {
    return sivra::ipa::run(argc, argv);
}
