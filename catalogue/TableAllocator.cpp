#include "catalogue/TableAllocator.h"

#include <sys/mman.h>

#include <cstdint>

namespace kwo {
namespace {

constexpr std::uintptr_t HugePage = 2U << 20;

}  // namespace

void PreferHugePages(void* block, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(HugePage - 1);
    if (last > first) {
        // Only advice: where the system cannot follow it, ordinary pages serve as well.
        ::madvise(static_cast<char*>(block) + (first - start), last - first, MADV_HUGEPAGE);
    }
}

}  // namespace kwo
