#include "platform/render/ReadyTextures.h"

#include <malloc.h>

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
    if (added) it->second.texture = Make(texture, from, width, height, tint);
    it->second.lastFrame = frame_;
    return it->second.texture;
}

SDL_Texture* ReadyTextures::Make(SDL_Texture* texture, const std::optional<SDL_Rect>& from, int width, int height,
                                 Color tint) {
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
