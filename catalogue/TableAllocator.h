#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace kwo {

// Asks the system to back a large block with huge pages where it can: a million-article load
// otherwise spends much of its time taking page faults.
void PreferHugePages(void* block, std::size_t bytes);

// The allocator of the catalogue's large tables. New elements are left default-initialised
// (plain data: unwritten), so that sizing a table does not write memory that is about to be
// filled anyway, and large blocks prefer huge pages.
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
        T* block = std::allocator<T>::allocate(count);
        PreferHugePages(block, count * sizeof(T));
        return block;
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

}  // namespace kwo
