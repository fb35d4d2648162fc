#pragma once

#include <cstddef>

namespace brindle {

namespace pixel_pages {
// Mapped pages for `bytes` (throws std::bad_alloc), and their return to the system.
void* Map(std::size_t bytes);
void Unmap(void* pages, std::size_t bytes) noexcept;
}  // namespace pixel_pages

// Storage for pictures' pixels. A picture of a screen's size gets pages of
// its own, given back to the system when the picture goes. Freed into the
// heap instead, they would stay resident: after freeing one such block the
// C library serves blocks of that size from the heap and keeps them, so the
// first screenshots left their pixels' worth of memory behind for good.
template <typename T>
class PixelAllocator {
public:
    using value_type = T;
    // From this size on a picture has its own pages (a 256 x 256 RGBA sprite).
    static constexpr std::size_t kOwnPagesFrom = 256 * 1024;

    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        return static_cast<T*>(bytes >= kOwnPagesFrom ? pixel_pages::Map(bytes) : ::operator new(bytes));
    }
    void deallocate(T* pointer, std::size_t count) noexcept {
        const std::size_t bytes = count * sizeof(T);
        if (bytes >= kOwnPagesFrom) {
            pixel_pages::Unmap(pointer, bytes);
        } else {
            ::operator delete(pointer);
        }
    }

    template <typename U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace brindle
