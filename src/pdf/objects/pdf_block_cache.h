#pragma once
// Small blocks for the object model, kept for reuse on the thread that frees them. A document is a few
// hundred small objects made and freed together; the general heap's per-size caches hold only a few
// blocks each, so most of those went through its slow paths. Freed blocks wait here, up to a bound per
// size, for the next document.

#include <cstddef>
#include <new>
#include <type_traits>

namespace kel::pdf {

// A block of at least size bytes, aligned for any object; std::bad_alloc when memory runs out.
void* AllocateSmallBlock(std::size_t size);
// Gives back a block from AllocateSmallBlock with the same size.
void FreeSmallBlock(void* block, std::size_t size) noexcept;

// The standard allocator interface over the block cache, for the containers of the object model.
template <class T>
class SmallBlockAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    SmallBlockAllocator() noexcept = default;
    template <class U>
    SmallBlockAllocator(const SmallBlockAllocator<U>& /*other*/) noexcept
    {}

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(AllocateSmallBlock(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { FreeSmallBlock(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const SmallBlockAllocator<U>& /*other*/) const noexcept
    {
        return true;
    }
};

} // namespace kel::pdf
