#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace brindle {

namespace pixel_pages {
// Zeroed memory for `bytes`: mapped pages of its own from kOwnPagesFrom on,
// heap memory below (throws std::bad_alloc); and its return.
inline constexpr std::size_t kOwnPagesFrom = 256 * 1024;
void* Take(std::size_t bytes);
void Give(void* memory, std::size_t bytes) noexcept;
}  // namespace pixel_pages

// Storage for pictures' pixels. A picture of a screen's size gets pages of
// its own, given back to the system when the picture goes. Freed into the
// heap instead, they would stay resident: after freeing one such block the
// C library serves blocks of that size from the heap and keeps them, so the
// first screenshots left their pixels' worth of memory behind for good.
// The memory comes zeroed and elements made without a value are left as
// they are, so a new picture is black without its pixels being written
// twice (a screen-sized capture is overwritten at once by its read-back).
template <typename T>
class PixelAllocator {
public:
    using value_type = T;
    static constexpr std::size_t kOwnPagesFrom = pixel_pages::kOwnPagesFrom;

    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(pixel_pages::Take(count * sizeof(T))); }
    void deallocate(T* pointer, std::size_t count) noexcept { pixel_pages::Give(pointer, count * sizeof(T)); }

    // Made without a value: the zeroed memory stands.
    template <typename U>
    void construct(U* element) noexcept {
        ::new (static_cast<void*>(element)) U;
    }
    template <typename U, typename... Args>
    void construct(U* element, Args&&... args) {
        ::new (static_cast<void*>(element)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace brindle
