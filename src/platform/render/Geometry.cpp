/*
 * Turns points about a pivot and builds vertices for SDL.
 */
#include "platform/render/Geometry.h"

#include <cmath>
#include <numbers>

namespace brindle {

Vec2 Geometry::Rotate(Vec2 point, Vec2 pivot, float degrees) {
    if (degrees == 0) return point;
    float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(radians), s = std::sin(radians);
    float dx = point.x - pivot.x, dy = point.y - pivot.y;
    // At 90 degrees s is 1, so a point 10 right of the pivot lands 10 above it.
    return {pivot.x + c * dx + s * dy, pivot.y - s * dx + c * dy};
}

SDL_Vertex Geometry::Vertex(Vec2 position, Color color, SDL_FPoint uv) {
    return {{position.x, position.y}, {color.r, color.g, color.b, color.a}, uv};
}

}  // namespace brindle
