#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace kwo {

// A block of at least `bytes` for a large table, aligned to and filling whole huge pages, which
// the system is asked to back with huge pages where it can: a fresh page costs a fault and a
// clearing, and a million-article load otherwise spends much of its time on them. Throws
// std::bad_alloc when there is no memory.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block, std::size_t bytes);

// Blocks from this size on are large: smaller ones come from the ordinary allocator.
inline constexpr std::size_t LargeBlockBytes = std::size_t{1} << 20;

// The allocator of the catalogue's large tables. New elements are left default-initialised
// (plain data: unwritten), so that sizing a table does not write memory that is about to be
// filled anyway, and large blocks lie in huge pages where the system has them.
template <typename T>
struct TableAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = TableAllocator<U>;
    };
    TableAllocator() = default;
    template <typename U>
    TableAllocator(const TableAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count * sizeof(T) >= LargeBlockBytes) {
            return static_cast<T*>(AllocateLargeBlock(count * sizeof(T)));
        }
        return std::allocator<T>::allocate(count);
    }
    void deallocate(T* block, std::size_t count) noexcept {
        if (count * sizeof(T) >= LargeBlockBytes) {
            FreeLargeBlock(block, count * sizeof(T));
            return;
        }
        std::allocator<T>::deallocate(block, count);
    }

    template <typename U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

template <typename T>
using TableOf = std::vector<T, TableAllocator<T>>;

// Empties a table and gives its memory back. `table = {}` would not: it assigns an empty list,
// and the table keeps its capacity.
template <typename Table>
void ReleaseTable(Table& table) noexcept {
    Table().swap(table);
}

}  // namespace kwo
