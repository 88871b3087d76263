#include "sivra/platform/file_pages.h"

#include <gtest/gtest.h>

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace sivra;

// Read-only data of this program's own file, 2 MiB of it: what is given
// back must outweigh what running the test maps again at once (the system
// maps up to 16 pages around each page touched).
constexpr std::size_t kMarkCount = 256 * 1024;
extern const std::uint64_t kMarks[kMarkCount];
const std::uint64_t kMarks[kMarkCount] = {0x5151, 1, 2, 3};

// Data the program writes: it must come through as written.
std::uint64_t g_written[4096];

struct Segment {
    std::uintptr_t start;
    std::size_t size;
};

// The program's own read-only segments.
std::vector<Segment> ownReadOnlySegments() {
    std::vector<Segment> segments;
    dl_iterate_phdr(
        [](dl_phdr_info* object, std::size_t, void* data) {
            auto& found = *static_cast<std::vector<Segment>*>(data);
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = object->dlpi_phdr[i];
                if (header.p_type == PT_LOAD && !(header.p_flags & PF_W))
                    found.push_back({object->dlpi_addr + header.p_vaddr, header.p_memsz});
            }
            return 1; // the program is the first object
        },
        &segments);
    return segments;
}

// Every byte of the segments, read: resident now, and their sum. (The
// gaps between read-only globals are out of bounds to the address
// sanitizer, which is not asked here.)
__attribute__((no_sanitize("address"))) std::uint64_t
readAll(const std::vector<Segment>& segments) {
    std::uint64_t sum = 0;
    for (const Segment& segment : segments) {
        const auto* bytes = reinterpret_cast<const volatile unsigned char*>(segment.start);
        for (std::size_t i = 0; i < segment.size; ++i)
            sum = sum * 31 + bytes[i];
    }
    return sum;
}

// Resident kilobytes of this program's file mapped without write access.
std::size_t ownReadOnlyResidentKb() {
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool own = false;
    std::size_t kilobytes = 0;
    while (std::getline(smaps, line)) {
        unsigned long start = 0, end = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &start, &end, perms) == 3) {
            own = perms[1] == '-' && line.size() > self.size() &&
                  line.compare(line.size() - self.size(), self.size(), self) == 0;
            continue;
        }
        unsigned long rss = 0;
        if (own && std::sscanf(line.c_str(), "Rss: %lu kB", &rss) == 1)
            kilobytes += rss;
    }
    return kilobytes;
}

TEST(FilePages, ReadOnlySegmentsGoAndComeBackAsTheyWere) {
    const std::vector<Segment> segments = ownReadOnlySegments();
    ASSERT_FALSE(segments.empty());
    for (std::size_t i = 0; i < 4096; ++i)
        g_written[i] = i * 7;
    const std::uint64_t sum = readAll(segments);
    const std::size_t residentBefore = ownReadOnlyResidentKb();
    ASSERT_GT(residentBefore, 2048u) << "the test program's code and tables were read";

    EXPECT_GT(platform::releaseFilePages(), 1024u * 1024u);
    const std::size_t residentAfter = ownReadOnlyResidentKb();
    // What runs the test (this function, gtest, the release itself) comes
    // straight back.
    EXPECT_LT(residentAfter, residentBefore / 2) << residentBefore << " -> " << residentAfter;

    EXPECT_EQ(readAll(segments), sum) << "each page came back from the file as it was";
    for (std::size_t i = 0; i < 4096; ++i)
        ASSERT_EQ(g_written[i], i * 7) << "written data is never given back";
}

// A page written in place (as a debugger's breakpoint or a library
// relocated in its code is) holds what the file does not: it must stay.
TEST(FilePages, APageWrittenInPlaceKeepsWhatWasWritten) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    // Written as a debugger writes: by address, past what the compiler knows
    // of the constant (a plain store to it may be dropped).
    std::uintptr_t address = reinterpret_cast<std::uintptr_t>(&kMarks[kMarkCount / 2]);
    asm volatile("" : "+r"(address));
    auto* mark = reinterpret_cast<volatile std::uint64_t*>(address);
    void* page = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(mark) &
                                         ~std::uintptr_t(pageSize - 1));
    ASSERT_EQ(mprotect(page, std::size_t(pageSize), PROT_READ | PROT_WRITE), 0);
    *mark = 0xC0FFEE;
    ASSERT_EQ(mprotect(page, std::size_t(pageSize), PROT_READ), 0);

    platform::releaseFilePages();

    EXPECT_EQ(*mark, 0xC0FFEEu);
    EXPECT_EQ(static_cast<const volatile std::uint64_t&>(kMarks[0]), 0x5151u);
}

} // namespace
