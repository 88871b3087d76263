#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace sivra::ipa {

// Allocates blocks of 2 MiB and more on 2 MiB boundaries and asks the kernel
// to back them with huge pages when first touched. The big arrays of a long
// text are written once, in order or at random: one fault per 2 MiB instead
// of one per 4 KiB, and far fewer TLB misses on the lookups. Smaller blocks,
// and kernels that decline the advice, get ordinary pages.
void* allocateHugeAware(std::size_t bytes);
void freeHugeAware(void* block) noexcept;

template <typename T> struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <typename U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(allocateHugeAware(count * sizeof(T))); }
    void deallocate(T* block, std::size_t) noexcept { freeHugeAware(block); }
    template <typename U> bool operator==(const HugePageAllocator<U>&) const noexcept {
        return true;
    }
};

template <typename T> using HugeVector = std::vector<T, HugePageAllocator<T>>;

} // namespace sivra::ipa
