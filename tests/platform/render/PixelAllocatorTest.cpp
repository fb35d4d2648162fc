#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/render/Texture2D.h"

namespace brindle {
namespace {

// Whether every page of [start, start + bytes) is mapped in this process.
bool Mapped(const void* start, std::size_t bytes) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(start) & ~(page - 1);
    std::vector<unsigned char> resident((bytes + page - 1) / page + 1);
    errno = 0;
    return ::mincore(reinterpret_cast<void*>(first), bytes, resident.data()) == 0;
}

// A screen-sized capture's pixels are pages of their own and leave with the
// picture, so a process that has taken a screenshot does not keep its size
// in memory (the heap would).
TEST(PixelAllocatorTest, AScreenSizedPictureHasPagesOfItsOwnThatGoWithIt) {
    const void* pixels = nullptr;
    std::size_t bytes = 0;
    {
        Texture2D capture(540, 960, TextureFormat::RGB24);
        pixels = capture.Pixels().data();
        bytes = capture.Pixels().size();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(pixels) % ::sysconf(_SC_PAGESIZE), 0u) << "pages of its own";
        EXPECT_TRUE(Mapped(pixels, bytes));
    }
    EXPECT_FALSE(Mapped(pixels, bytes)) << "given back to the system";
    EXPECT_EQ(errno, ENOMEM);
}

TEST(PixelAllocatorTest, PicturesStartBlackAndAreCopiedWithTheirPixelsWhateverTheirSize) {
    for (int side : {8, 512}) {
        // Freed memory of the same size first, so a picture made without zeroing would show it.
        { Texture2D(side, side, TextureFormat::RGBA32).SetPixel(side / 2, side / 2, {9, 9, 9, 9}); }
        Texture2D picture(side, side, TextureFormat::RGBA32);
        for (std::uint8_t byte : picture.Pixels()) ASSERT_EQ(byte, 0) << side;
        picture.SetPixel(side - 1, side - 1, {1, 2, 3, 4});
        Texture2D copy = picture;
        EXPECT_NE(copy.Pixels().data(), picture.Pixels().data());
        EXPECT_EQ(copy.GetPixel(side - 1, side - 1), (Color{1, 2, 3, 4})) << side;
    }
}

}  // namespace
}  // namespace brindle
