#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/render/ReadyTextures.h"

namespace brindle {
namespace {

// A ready copy must hold exactly the pixels the rasteriser's own stretched,
// tinted copy gives: a partial redraw puts it beside pixels drawn before.
struct ReadyCase {
    const char* name;
    Uint32 format;
    SDL_ScaleMode scaleMode;
    int width, height;
    std::optional<SDL_Rect> from;
    int toWidth, toHeight;
    Color tint;
    bool cheaperWay;  // made by reading the texture back and stretching it
};

void PrintTo(const ReadyCase& c, std::ostream* out) { *out << c.name; }

// A software renderer on a screen-format surface, as the shell draws.
class SoftwareRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(screen_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(screen_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (screen_) SDL_FreeSurface(screen_);
    }

    // Every alpha, translucent ones most of all, in a fixed noise.
    SDL_Texture* Source(const ReadyCase& c, unsigned seed = 7) const {
        std::mt19937 noise(seed);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.width) * c.height);
        for (std::uint32_t& p : pixels) p = noise();
        pixels[0] = 0;
        pixels[1] = 0xffffffff;
        SDL_Texture* texture = SDL_CreateTexture(renderer_, c.format, SDL_TEXTUREACCESS_STATIC, c.width, c.height);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), c.width * 4);
        SDL_SetTextureScaleMode(texture, c.scaleMode);
        return texture;
    }

    // The texture's pixels as the screen's format holds them.
    std::vector<std::uint32_t> Read(SDL_Texture* texture, int width, int height, const std::optional<SDL_Rect>& from,
                                    Color tint) const {
        SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
        SDL_RenderCopy(renderer_, texture, from ? &*from : nullptr, nullptr);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target);
        return pixels;
    }

    // The pixels of a made copy against the rasteriser's own, or what differs first.
    ::testing::AssertionResult SameAsTheRasterisers(SDL_Texture* copy, SDL_Texture* source, const ReadyCase& c) const {
        const std::vector<std::uint32_t> expected = Read(source, c.toWidth, c.toHeight, c.from, c.tint);
        const std::vector<std::uint32_t> made = Read(copy, c.toWidth, c.toHeight, std::nullopt, {255, 255, 255, 255});
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (made[i] != expected[i]) {
                return ::testing::AssertionFailure() << "first differing pixel " << i % c.toWidth << "," << i / c.toWidth
                                                     << ": " << std::hex << made[i] << " instead of " << expected[i];
            }
        }
        return ::testing::AssertionSuccess();
    }

    SDL_Surface* screen_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

class ReadyTexturesTest : public SoftwareRendererTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(ReadyTexturesTest, HoldsThePixelsOfTheRasterisersOwnStretchedTintedCopy) {
    const ReadyCase& c = GetParam();
    SDL_Texture* source = Source(c);
    ASSERT_NE(source, nullptr) << SDL_GetError();
    {
        ReadyTextures ready(renderer_);
        SDL_Texture* copy = ready.For(source, 1, c.from, c.toWidth, c.toHeight, c.tint);
        ASSERT_NE(copy, nullptr) << SDL_GetError();
        int access = 0, width = 0, height = 0;
        SDL_QueryTexture(copy, nullptr, &access, &width, &height);
        EXPECT_EQ(width, c.toWidth);
        EXPECT_EQ(height, c.toHeight);
        EXPECT_EQ(access == SDL_TEXTUREACCESS_STREAMING, c.cheaperWay) << "the way the copy was made";
        EXPECT_TRUE(SameAsTheRasterisers(copy, source, c));
    }
    SDL_DestroyTexture(source);
}

constexpr Color kGold{232, 181, 77, 255}, kDusk{36, 51, 71, 200}, kHalfWhite{255, 255, 255, 128}, kWhite{255, 255, 255, 255};
constexpr Uint32 kRgba32 = SDL_PIXELFORMAT_ABGR8888;  // a sprite's pixels (RGBA in memory)
constexpr Uint32 kScreenFormat = SDL_PIXELFORMAT_ARGB8888;

const ReadyCase kCases[] = {
    {"SpriteGrownFiveTimesAndTinted", kRgba32, SDL_ScaleModeLinear, 128, 128, std::nullopt, 640, 640, kGold, true},
    {"SpriteShrunkWithATranslucentTint", kRgba32, SDL_ScaleModeLinear, 256, 256, std::nullopt, 91, 91, kDusk, true},
    {"SpriteGrownUnevenlyUntinted", kRgba32, SDL_ScaleModeLinear, 37, 53, std::nullopt, 600, 211, kWhite, true},
    {"PartOfASpriteAsAFillAmountCutsIt", kRgba32, SDL_ScaleModeLinear, 64, 64, SDL_Rect{0, 0, 40, 64}, 300, 480, kGold,
     true},
    {"ScreenFormatTextureAtHalfAlpha", kScreenFormat, SDL_ScaleModeLinear, 50, 50, std::nullopt, 170, 170, kHalfWhite,
     true},
    {"NearestScaledTextureTheRasteriserWay", kRgba32, SDL_ScaleModeNearest, 32, 32, std::nullopt, 96, 96, kGold, false},
    {"UnscaledTintedTextureTheRasteriserWay", kRgba32, SDL_ScaleModeLinear, 40, 30, std::nullopt, 40, 30, kDusk, false},
};

// Frames of an animation drawn one after another at one size: a new copy is
// written into one not drawn in this frame or the last, never into one just
// drawn, and holds the new frame's pixels; the old frame is made again when
// it is drawn again.
TEST_F(SoftwareRendererTest, ANewStretchedCopyIsWrittenIntoOneOfItsSizeIdleForTwoFrames) {
    const ReadyCase c = kCases[0];
    SDL_Texture* frames[3] = {Source(c, 1), Source(c, 2), Source(c, 3)};
    {
        ReadyTextures ready(renderer_);
        SDL_Texture* first = ready.For(frames[0], 1, c.from, c.toWidth, c.toHeight, c.tint);
        ready.EndFrame();
        SDL_Texture* second = ready.For(frames[1], 2, c.from, c.toWidth, c.toHeight, c.tint);
        EXPECT_NE(second, first) << "the first was drawn in the last frame";
        ready.EndFrame();
        ready.EndFrame();
        SDL_Texture* third = ready.For(frames[2], 3, c.from, c.toWidth, c.toHeight, c.tint);
        EXPECT_EQ(third, first) << "idle for two frames: written over";
        EXPECT_EQ(ready.Count(), 2u);
        EXPECT_TRUE(SameAsTheRasterisers(third, frames[2], c));
        ready.EndFrame();
        SDL_Texture* againFirst = ready.For(frames[0], 1, c.from, c.toWidth, c.toHeight, c.tint);
        EXPECT_TRUE(SameAsTheRasterisers(againFirst, frames[0], c));
        // Another size is never taken over.
        const ReadyCase smaller = kCases[1];
        ready.EndFrame();
        ready.EndFrame();
        SDL_Texture* other = ready.For(frames[2], 3, smaller.from, smaller.toWidth, smaller.toHeight, smaller.tint);
        EXPECT_NE(other, first);
        EXPECT_NE(other, second);
        EXPECT_TRUE(SameAsTheRasterisers(other, frames[2], smaller));
    }
    for (SDL_Texture* frame : frames) SDL_DestroyTexture(frame);
}

INSTANTIATE_TEST_SUITE_P(Copies, ReadyTexturesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReadyCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brindle
