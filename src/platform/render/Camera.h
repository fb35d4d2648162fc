#pragma once

#include "platform/engine/Component.h"

namespace brindle {

class RenderTexture;

// Renders the scene's picture: into targetTexture when one is set (a capture),
// else onto the screen. Render() draws once, now, with the engine's renderer.
class Camera : public Component {
public:
    RenderTexture* targetTexture = nullptr;

    // False (and nothing drawn) when no renderer is attached to the engine.
    bool Render();
};

}  // namespace brindle
