/*
 * Compares a texture with a stored PNG pixel by pixel, or rewrites that PNG when the environment
 * asks for it. The texture is saved before the comparison, so the picture is there whichever check
 * fails. The skip and the ASSERT checks return from ExpectPicture only; the calling test goes on
 * after them.
 */
#include "ReferencePicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/render/ImageCodec.h"
#include "platform/render/Texture2D.h"

namespace brindle::test {

namespace {

namespace fs = std::filesystem;

// Per channel; the same build draws the same pixels, so this only absorbs
// rounding differences between SDL builds.
constexpr int kTolerance = 6;
// Glyph edges may differ more; this share of pixels may exceed the tolerance.
constexpr double kOutlierShare = 0.002;

void Write(const fs::path& path, const std::vector<std::uint8_t>& png) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

}  // namespace

void ExpectPicture(const Texture2D& actual, const std::string& name) {
    fs::path reference = fs::path(BRINDLE_PICTURE_DIR) / (name + ".png");
    std::vector<std::uint8_t> png = actual.EncodeToPNG();
    if (const char* regenerate = std::getenv("BRINDLE_REGENERATE_PICTURES"); regenerate && *regenerate == '1') {
        Write(reference, png);
        GTEST_SKIP() << "wrote " << reference;
    }
    fs::path written = fs::current_path() / (name + "-actual.png");
    Write(written, png);
    std::ifstream in(reference, std::ios::binary);
    // A missing reference yields no bytes, and the check on the decoded result then reports it.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto expected = ImageCodec::Decode(bytes);
    ASSERT_TRUE(expected) << "no reference picture " << reference << " (run tests/pictures/regenerate)";
    // Equal sizes are required first because the loops use the same coordinates in both pictures.
    ASSERT_EQ(expected->Width(), actual.Width());
    ASSERT_EQ(expected->Height(), actual.Height());
    long outliers = 0;
    int worst = 0;
    for (int y = 0; y < actual.Height(); ++y) {
        for (int x = 0; x < actual.Width(); ++x) {
            Color a = actual.GetPixel(x, y), e = expected->GetPixel(x, y);
            // The largest channel difference decides, and alpha is not compared: (10, 20, 30)
            // against (10, 27, 30) gives 7, which is over the tolerance of 6.
            int diff = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b)});
            worst = std::max(worst, diff);
            if (diff > kTolerance) ++outliers;
        }
    }
    // For a 640 by 480 picture the limit is 614.4, so 614 outliers pass and 615 fail.
    EXPECT_LE(static_cast<double>(outliers), kOutlierShare * actual.Width() * actual.Height())
        << outliers << " pixels differ by more than " << kTolerance << " (worst " << worst << "); see " << written;
}

}  // namespace brindle::test
