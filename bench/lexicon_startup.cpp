// Prints how long after main starts the first lookup answers, and how much
// resident memory the lexicon adds once every entry has been read.

#include "sivra/engine/lexicon.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Gives -1 when no VmRSS line turns up or the file cannot be opened. std::stol skips the blanks
// before the number and stops at the unit after it.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

} // namespace

int main() {
    auto start = std::chrono::steady_clock::now();
    auto first = sivra::engine::lexicon::find("hello");
    auto ready = std::chrono::steady_clock::now();
    // Read after the first lookup, so whatever that lookup brought into memory already counts as
    // before the scan.
    long before = residentKiB();

    std::size_t bytes = 0;
    for (std::size_t i = 0; i < sivra::engine::lexicon::size(); ++i) {
        auto entry = sivra::engine::lexicon::entryAt(i);
        // The result of find is dereferenced unchecked, so each key from entryAt must be one that
        // find knows. Printing the sum keeps the loop's work in use.
        bytes += sivra::engine::lexicon::find(entry.key)->size() + entry.key.size();
    }
    long after = residentKiB();

    std::printf("first lookup (%s) after %.1f us\n", first ? "hit" : "miss",
                std::chrono::duration<double, std::micro>(ready - start).count());
    std::printf("resident: %ld KiB before full scan, %ld KiB after (+%ld KiB); %zu entries, "
                "%zu bytes of key and value text\n",
                before, after, after - before, sivra::engine::lexicon::size(), bytes);
    return 0;
}
