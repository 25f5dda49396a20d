// Large tables in transparent huge pages: blocks are mapped with mmap, aligned to 2 MiB and
// marked MADV_HUGEPAGE, so that a million-article table costs a few hundred page faults
// instead of tens of thousands. Invariant: every block is whole 2 MiB pages inside its mapping.
#include "catalogue/TableAllocator.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace kwo {
namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

constexpr std::size_t WholeHugePages(std::size_t bytes) {
    return (bytes + HugePage - 1) / HugePage * HugePage;
}

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    const std::size_t size = WholeHugePages(bytes);
    // One huge page more than needed, so that an aligned block lies inside; the rest is given
    // back at once.
    void* mapped = ::mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~(HugePage - 1);
    if (aligned > start) {
        ::munmap(mapped, aligned - start);
    }
    const std::uintptr_t end = start + size + HugePage;
    if (end > aligned + size) {
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    }
    // Only advice: where the system cannot follow it, ordinary pages serve as well.
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void FreeLargeBlock(void* block, std::size_t bytes) {
    ::munmap(block, WholeHugePages(bytes));
}

}  // namespace kwo
