#pragma once
// BulkVector: a std::vector whose resize() leaves new elements of a trivial type uninitialised, for
// arrays that are sized first and then written element by element from a file or on several
// threads.  The memory is then written once rather than cleared and written again.  Everything else
// (push_back, copies, value-given resizes) behaves as std::vector's.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class T> struct NoInitAllocator : std::allocator<T> {
    using value_type = T;
    NoInitAllocator() = default;
    template <class U> NoInitAllocator(const NoInitAllocator<U>&) noexcept {}
    template <class U> struct rebind { using other = NoInitAllocator<U>; };
    // Construction without a value: default-initialisation, which leaves a trivial type as it is.
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T, class U> bool operator==(const NoInitAllocator<T>&, const NoInitAllocator<U>&) noexcept {
    return true;
}

template <class T> using BulkVector = std::vector<T, NoInitAllocator<T>>;
