#pragma once

namespace brindle {

// SDL, SDL_image and SDL_ttf keep process-wide state. They are started once,
// on first use, and left running until the process ends: fonts and textures
// cached by live renderers must never outlive the libraries under them.
class SdlLibraries {
public:
    // Image decoding and text; throws std::runtime_error naming what failed.
    static void Init();
    // The video subsystem as well, for a window.
    static void InitVideo();
};

}  // namespace brindle
