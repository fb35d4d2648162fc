#include "platform/render/ReadyTextures.h"

#include <malloc.h>

#include <array>
#include <cstddef>
#include <memory>
#include <utility>

#include "platform/render/PixelAllocator.h"

namespace brindle {

namespace {

// A texture still on the screen but not drawn again for a while (the
// screen draws only what changes) is kept this long: remaking it costs as
// much as drawing it stretched.
constexpr std::uint64_t kKeptFrames = 30;

std::uint32_t Packed(Color c) {
    return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
           static_cast<std::uint32_t>(c.b) << 8 | c.a;
}

// The formats SDL's linear stretch takes as they are (four 8-bit channels).
bool StretchedAsItIs(Uint32 format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888 ||
           format == SDL_PIXELFORMAT_RGBA8888 || format == SDL_PIXELFORMAT_BGRA8888;
}

// The rasteriser's tint of a pixel: each channel times the tint's, over 255,
// rounded down.
class Tinter {
public:
    explicit Tinter(Color tint) : plain_(tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) {
        for (int v = 0; v < 256; ++v) {
            r_[v] = static_cast<std::uint8_t>(v * tint.r / 255);
            g_[v] = static_cast<std::uint8_t>(v * tint.g / 255);
            b_[v] = static_cast<std::uint8_t>(v * tint.b / 255);
            a_[v] = static_cast<std::uint8_t>(v * tint.a / 255);
        }
    }
    // Rows of ARGB8888 pixels, in place.
    void Apply(void* pixels, int pitch, int width, int height) const {
        if (plain_) return;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = row[x];
                row[x] = static_cast<std::uint32_t>(a_[p >> 24]) << 24 | static_cast<std::uint32_t>(r_[(p >> 16) & 0xff]) << 16 |
                         static_cast<std::uint32_t>(g_[(p >> 8) & 0xff]) << 8 | b_[p & 0xff];
            }
        }
    }

private:
    bool plain_;
    std::array<std::uint8_t, 256> r_{}, g_{}, b_{}, a_{};
};

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

int Access(SDL_Texture* texture) {
    int access = 0;
    SDL_QueryTexture(texture, nullptr, &access, nullptr, nullptr);
    return access;
}

}  // namespace

ReadyTextures::ReadyTextures(SDL_Renderer* renderer) : renderer_(renderer) {
    // The software renderer keeps its textures in heap memory, and ready
    // copies come and go with what is drawn (an animation's frames). Once a
    // freed block of a size was a mapping of its own, the C library serves
    // blocks up to that size from the heap and keeps them (see PixelAllocator):
    // 30 levels grew 2-3 MB more. A fixed threshold keeps large blocks
    // mappings of their own, given back when they go.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(pixel_pages::kOwnPagesFrom));
}

ReadyTextures::~ReadyTextures() {
    for (auto& [key, ready] : ready_) SDL_DestroyTexture(ready.texture);
}

SDL_Texture* ReadyTextures::For(SDL_Texture* texture, std::uint64_t id, const std::optional<SDL_Rect>& from, int width,
                                int height, Color tint) {
    const SDL_Rect part = from.value_or(SDL_Rect{-1, -1, -1, -1});
    const Key key{id, part.x, part.y, part.w, part.h, width, height, Packed(tint)};
    auto [it, added] = ready_.try_emplace(key);
    if (added) {
        it->second.texture = Make(texture, from, width, height, tint);
        it->second.stretched = it->second.texture && Access(it->second.texture) == SDL_TEXTUREACCESS_STREAMING;
    }
    it->second.lastFrame = frame_;
    return it->second.texture;
}

SDL_Texture* ReadyTextures::Make(SDL_Texture* texture, const std::optional<SDL_Rect>& from, int width, int height,
                                 Color tint) {
    if (SDL_Texture* stretched = MakeStretched(texture, from, width, height, tint)) return stretched;
    SDL_Texture* ready = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!ready) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, ready);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_RenderCopy(renderer_, texture, from ? &*from : nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, target);
    return ready;
}

// For a linearly scaled copy the rasteriser stretches the texture into a
// picture of its own format and then tints that into the target with its
// generic per-pixel blit (half of a 640x640 copy's 4.4 ms). Its stretch
// treats a pixel's four bytes alike, so the texture is read back in the
// screen's format (a small 1:1 copy), stretched by the same SDL function
// straight into the ready copy, and tinted there through tables.
SDL_Texture* ReadyTextures::MakeStretched(SDL_Texture* texture, const std::optional<SDL_Rect>& from, int width,
                                          int height, Color tint) {
    Uint32 format = 0;
    int w = 0, h = 0;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0 || SDL_GetTextureScaleMode(texture, &mode) != 0) {
        return nullptr;
    }
    const SDL_Rect part = from.value_or(SDL_Rect{0, 0, w, h});
    if (mode != SDL_ScaleModeLinear || !StretchedAsItIs(format) || (part.w == width && part.h == height)) return nullptr;
    const SurfacePtr pixels(ReadBack(texture, w, h));
    if (!pixels) return nullptr;
    SDL_Texture* ready = TakeIdle(width, height);
    if (!ready) ready = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    void* to = nullptr;
    int pitch = 0;
    if (!ready || SDL_LockTexture(ready, nullptr, &to, &pitch) != 0) {
        SDL_DestroyTexture(ready);
        return nullptr;
    }
    const SurfacePtr target(SDL_CreateRGBSurfaceWithFormatFrom(to, width, height, 32, pitch, SDL_PIXELFORMAT_ARGB8888));
    const bool stretched = target && SDL_SoftStretchLinear(pixels.get(), &part, target.get(), nullptr) == 0;
    if (stretched) Tinter(tint).Apply(to, pitch, width, height);
    SDL_UnlockTexture(ready);
    if (stretched) return ready;
    SDL_DestroyTexture(ready);
    return nullptr;
}

SDL_Surface* ReadyTextures::ReadBack(SDL_Texture* texture, int width, int height) {
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    SDL_Surface* pixels = copy ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    if (pixels) {
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, copy);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) != 0) {
            SDL_FreeSurface(std::exchange(pixels, nullptr));
        }
        SDL_SetRenderTarget(renderer_, target);
    }
    SDL_DestroyTexture(copy);
    return pixels;
}

// An animation's frames come one after another at one size (the burst of a
// solved level: a new 640x640 copy every other frame), and each old one would
// wait out its frames before it goes. A fresh texture of that size costs more
// than stretching into it (1.3 ms for its new pages at 640x640), so the new
// copy is written into an idle one. Should that one be drawn again, it is
// made again, as after it went.
SDL_Texture* ReadyTextures::TakeIdle(int width, int height) {
    for (auto it = ready_.begin(); it != ready_.end(); ++it) {
        const auto& [key, ready] = *it;
        if (!ready.stretched || frame_ - ready.lastFrame < 2 || std::get<5>(key) != width || std::get<6>(key) != height) {
            continue;
        }
        SDL_Texture* texture = ready.texture;
        ready_.erase(it);
        return texture;
    }
    return nullptr;
}

void ReadyTextures::EndFrame() {
    ++frame_;
    for (auto it = ready_.begin(); it != ready_.end();) {
        if (frame_ - it->second.lastFrame <= kKeptFrames) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->second.texture);
        it = ready_.erase(it);
    }
}

}  // namespace brindle
