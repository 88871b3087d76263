#include "sivra/platform/file_pages.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace sivra::platform {
namespace {

struct Range {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
};

// The mappings whose every page is still its file's: read-only, private,
// backed by a file, with no page of their own (written, or copied on
// write). Read whole before anything is released, by lines of any length.
std::vector<Range> untouchedFileMappings() {
    std::vector<Range> untouched;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Range current;
    bool candidate = false;
    bool written = false;
    auto close = [&] {
        if (candidate && !written)
            untouched.push_back(current);
    };
    while (std::getline(smaps, line)) {
        unsigned long start = 0, end = 0;
        char perms[5] = {};
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %*x %*s %*u %n", &start, &end, perms, &pathAt) ==
            3) {
            close();
            current = {start, end};
            const bool file = pathAt > 0 && line.size() > std::size_t(pathAt) &&
                              line[std::size_t(pathAt)] == '/' &&
                              line.compare(std::size_t(pathAt), 5, "/dev/") != 0 &&
                              line.find(" (deleted)") == std::string::npos;
            candidate = file && perms[0] == 'r' && perms[1] == '-' && perms[3] == 'p';
            written = false;
            continue;
        }
        unsigned long kilobytes = 0;
        // A page copied on write is the process's own. (A file's page dirty
        // in the system's cache, freshly written by another program, is
        // still the file's: it counts as dirty but not as anonymous.)
        if (std::sscanf(line.c_str(), "Anonymous: %lu kB", &kilobytes) == 1 && kilobytes > 0)
            written = true;
    }
    close();
    // Unreadable to the end: nothing can be vouched for.
    if (smaps.bad() || !smaps.eof())
        untouched.clear();
    return untouched;
}

// An object relocated in its code has had its read-only segments written.
bool relocatedInCode(const dl_phdr_info& object) {
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = object.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC)
            continue;
        const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(object.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry)
            if (entry->d_tag == DT_TEXTREL ||
                (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)))
                return true;
    }
    return false;
}

struct Walk {
    const std::vector<Range>& untouched;
    std::uintptr_t pageSize;
    bool first = true;
};

void releaseWithin(const Walk& walk, Range segment) {
    for (const Range& mapping : walk.untouched) {
        const std::uintptr_t start = std::max(segment.start, mapping.start);
        const std::uintptr_t end = std::min(segment.end, mapping.end);
        if (start < end)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    }
}

// Called with the loader's lock held: no object is unmapped meanwhile.
int releaseObject(dl_phdr_info* object, std::size_t, void* data) {
    Walk& walk = *static_cast<Walk*>(data);
    // The program itself comes first, unnamed; the others by their paths
    // (the kernel's vDSO, named otherwise, is left alone).
    const bool program = std::exchange(walk.first, false);
    const bool library = object->dlpi_name && object->dlpi_name[0] == '/';
    if ((!program && !library) || relocatedInCode(*object))
        return 0;
    for (int i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = object->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W))
            continue;
        const std::uintptr_t from = object->dlpi_addr + header.p_vaddr;
        releaseWithin(walk, {(from + walk.pageSize - 1) & ~(walk.pageSize - 1),
                             (from + header.p_memsz) & ~(walk.pageSize - 1)});
    }
    return 0;
}

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

} // namespace

std::size_t releaseFilePages() {
    const std::vector<Range> untouched = untouchedFileMappings();
    if (untouched.empty())
        return 0;
    const std::size_t before = residentBytes();
    Walk walk{untouched, std::uintptr_t(sysconf(_SC_PAGESIZE))};
    dl_iterate_phdr(&releaseObject, &walk);
    const std::size_t after = residentBytes();
    return before > after ? before - after : 0;
}

} // namespace sivra::platform
