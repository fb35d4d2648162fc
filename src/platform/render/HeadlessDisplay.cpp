/*
 * Owns the in-memory surface and the software renderer drawing into it.
 */
#include "platform/render/HeadlessDisplay.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "platform/render/SdlLibraries.h"

namespace brindle {

HeadlessDisplay::HeadlessDisplay(int width, int height) : width_(width), height_(height) {
    SdlLibraries::Init();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(std::string("screen surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        // The destructor does not run when a constructor throws, so the surface must be freed
        // here.
        SDL_FreeSurface(surface_);
        throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    }
}

HeadlessDisplay::~HeadlessDisplay() {
    // The renderer goes first, because it draws into the surface.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

}  // namespace brindle
