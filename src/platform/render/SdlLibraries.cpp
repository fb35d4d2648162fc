/*
 * Starts the libraries inside a function-local static, so concurrent first calls run it once; a
 * throw leaves the static unset and the next call tries again.
 */
#include "platform/render/SdlLibraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <stdexcept>
#include <string>

namespace brindle {

namespace {

[[noreturn]] void Fail(const char* step) { throw std::runtime_error(std::string(step) + ": " + SDL_GetError()); }

}  // namespace

void SdlLibraries::Init() {
    static const bool started = [] {
        if (SDL_WasInit(0) == 0 && SDL_Init(0) != 0) Fail("SDL_Init");
        if (TTF_WasInit() == 0 && TTF_Init() != 0) Fail("TTF_Init");
        int formats = IMG_INIT_PNG | IMG_INIT_JPG;
        // IMG_Init returns the formats that are ready, so both bits must be present.
        if ((IMG_Init(formats) & formats) != formats) Fail("IMG_Init");
        return true;
    }();
    (void)started;
}

void SdlLibraries::InitVideo() {
    Init();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("SDL_InitSubSystem(video)");
}

}  // namespace brindle
