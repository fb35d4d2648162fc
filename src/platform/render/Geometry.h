#pragma once

#include <SDL.h>

#include "platform/engine/Transform.h"
#include "platform/ui/UiTypes.h"

namespace brindle {

// Small drawing helpers shared by the image and text painters.
class Geometry {
public:
    // Turns a screen point (y down) about pivot, counter-clockwise as seen.
    static Vec2 Rotate(Vec2 point, Vec2 pivot, float degrees);
    static SDL_Vertex Vertex(Vec2 position, Color color, SDL_FPoint uv);
};

}  // namespace brindle
