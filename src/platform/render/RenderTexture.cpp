/*
 * Keeps one target texture, bound to the renderer that made it; asking with another renderer frees
 * the old pixels and starts again with undrawn ones.
 */
#include "platform/render/RenderTexture.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace brindle {

RenderTexture* RenderTexture::active = nullptr;

RenderTexture::RenderTexture(int width, int height, int depth) : width_(width), height_(height), depth_(depth) {}

RenderTexture::~RenderTexture() {
    Release();
    // Keeps the shared pointer from outliving the object.
    if (active == this) active = nullptr;
}

SDL_Texture* RenderTexture::TargetOn(SDL_Renderer* renderer) {
    if (texture_ && renderer_ == renderer) return texture_;
    Release();
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!texture_) throw std::runtime_error(std::string("render target: ") + SDL_GetError());
    // A copy of this texture replaces what lies under it, alpha included, instead of blending.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    renderer_ = renderer;
    return texture_;
}

void RenderTexture::Release() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    renderer_ = nullptr;
}

}  // namespace brindle
