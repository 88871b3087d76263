/*
 * Serves big blocks from aligned, rounded-up allocations and small ones from malloc; both kinds
 * are released by the same free.
 */
#include "huge_pages.h"

#include <sys/mman.h>

#include <cstdlib>

namespace sivra::ipa {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

} // namespace

void* allocateHugeAware(std::size_t bytes) {
    void* block = nullptr;
    if (bytes >= kHugePage) {
        // Rounds up to a multiple of the alignment for aligned_alloc: 3 MiB becomes 4 MiB.
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        block = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
        if (block)
            ::madvise(block, rounded, MADV_HUGEPAGE);
#endif
    } else {
        // malloc(0) may return null, which would be taken for a failure below.
        block = std::malloc(bytes == 0 ? 1 : bytes);
    }
    if (!block)
        throw std::bad_alloc();
    return block;
}

void freeHugeAware(void* block) noexcept {
    std::free(block);
}

} // namespace sivra::ipa
