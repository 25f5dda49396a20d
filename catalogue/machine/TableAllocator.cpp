// Large tables in transparent huge pages: blocks are mapped with mmap, aligned to 2 MiB and
// marked MADV_HUGEPAGE, so that a million-article table costs a few hundred page faults
// instead of tens of thousands. Invariant: every block is whole 2 MiB pages inside its mapping.
#include "catalogue/machine/TableAllocator.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace kwo {
namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

constexpr std::size_t WholeHugePages(std::size_t bytes) {
    return (bytes + HugePage - 1) / HugePage * HugePage;
}

// The ordinary allocator serves blocks from this size on with a mapping of their own, which
// goes back to the system when freed. Left to itself, it raises this size to that of every such
// block freed, up to 32 MiB, and keeps the freed memory of later ones of that size: the
// working tables of one sort (the distinct keys of each processor's part, megabytes each)
// would then stay resident after it, on top of the next sort's.
constexpr int OwnMappingBytes = 256 * 1024;

const bool ownMappingsFixed = ::mallopt(M_MMAP_THRESHOLD, OwnMappingBytes) == 1;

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
    // The block starts at the first huge-page boundary of the mapping; what lies before and
    // after it goes back.
    char* const start = static_cast<char*>(mapped);
    const std::size_t lead =
        (HugePage - reinterpret_cast<std::uintptr_t>(mapped) % HugePage) % HugePage;
    char* const block = start + lead;
    if (lead > 0) {
        ::munmap(start, lead);
    }
    const std::size_t trail = HugePage - lead;
    if (trail > 0) {
        ::munmap(block + size, trail);
    }
    // Only advice: where the system cannot follow it, ordinary pages serve as well.
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void FreeLargeBlock(void* block, std::size_t bytes) {
    ::munmap(block, WholeHugePages(bytes));
}

}  // namespace kwo
