/*
 * Encodes generated gradients as PNG and JPEG and decodes them again: PNG has to return the exact
 * pixels, JPEG near ones, and a lower JPEG quality a smaller file. Bytes of another kind, or a PNG
 * cut short, have to give an empty result.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/ImageCodec.h"

namespace brindle {
namespace {

// Needs a width and height of at least 2, for the division by one less, and a width of at most 256
// to keep 255 - x from wrapping. At width 37, x = 18 gives red 18 * 255 / 36 = 127.
Texture2D Gradient(int width, int height, TextureFormat format) {
    Texture2D image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.SetPixel(x, y, {static_cast<std::uint8_t>(x * 255 / (width - 1)), static_cast<std::uint8_t>(y * 255 / (height - 1)),
                                  128, static_cast<std::uint8_t>(255 - x)});
        }
    }
    return image;
}

TEST(ImageCodecTest, PngKeepsEveryPixelOfBothFormats) {
    for (TextureFormat format : {TextureFormat::RGB24, TextureFormat::RGBA32}) {
        // A row of 37 RGB pixels is 111 bytes, not a multiple of 4, so a mix-up over row padding
        // would show.
        Texture2D original = Gradient(37, 21, format);
        auto decoded = ImageCodec::Decode(original.EncodeToPNG());
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->Width(), 37);
        ASSERT_EQ(decoded->Height(), 21);
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 37; ++x) ASSERT_EQ(decoded->GetPixel(x, y), original.GetPixel(x, y)) << x << "," << y;
        }
    }
}

TEST(ImageCodecTest, JpegIsAJpegFileCloseToTheOriginal) {
    Texture2D original = Gradient(64, 48, TextureFormat::RGB24);
    auto jpeg = original.EncodeToJPG();
    ASSERT_GE(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    auto decoded = ImageCodec::Decode(jpeg);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->Width(), 64);
    ASSERT_EQ(decoded->Height(), 48);
    for (int y = 0; y < 48; y += 7) {
        for (int x = 0; x < 64; x += 7) {
            Color a = original.GetPixel(x, y), b = decoded->GetPixel(x, y);
            EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 24) << x << "," << y;
        }
    }
}

TEST(ImageCodecTest, LowerQualityGivesASmallerFile) {
    Texture2D original = Gradient(128, 128, TextureFormat::RGB24);
    EXPECT_LT(original.EncodeToJPG(10).size(), original.EncodeToJPG(95).size());
}

TEST(ImageCodecTest, AnythingButPngOrJpegIsRefused) {
    std::vector<std::uint8_t> png = Gradient(8, 8, TextureFormat::RGBA32).EncodeToPNG();
    // Forty bytes hold the 8-byte signature and the 25-byte header chunk, so the size is readable
    // but the pixels are missing.
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + 40);
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        {'B', 'M', 0, 0, 0, 0, 0, 0},  // a BMP header: SDL_image knows it, we do not ship it
        truncated,
    };
    for (const auto& bytes : cases) EXPECT_FALSE(ImageCodec::Decode(bytes)) << bytes.size();
}

}  // namespace
}  // namespace brindle
