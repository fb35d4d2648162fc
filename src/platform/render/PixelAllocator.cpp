#include "platform/render/PixelAllocator.h"

#include <sys/mman.h>

#include <cstdlib>

namespace brindle::pixel_pages {

void* Take(std::size_t bytes) {
    if (bytes < kOwnPagesFrom) {
        void* memory = std::calloc(bytes == 0 ? 1 : bytes, 1);
        if (!memory) throw std::bad_alloc();
        return memory;
    }
    // Populated in one call: a capture writes every page at once, and one
    // fault per page cost more than the read-back itself.
    void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    return pages;
}

void Give(void* memory, std::size_t bytes) noexcept {
    if (bytes < kOwnPagesFrom) {
        std::free(memory);
    } else {
        ::munmap(memory, bytes);
    }
}

}  // namespace brindle::pixel_pages
