#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/UiTypes.h"

namespace brindle {

// Brindlemoor.Color as it crosses an internal call: four floats from 0 to 1.
struct ScriptColor {
    float r = 0, g = 0, b = 0, a = 0;

    static ScriptColor From(Color c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
    // Each channel clamped to 0..1 and rounded to the nearest of 256 steps.
    Color ToColor() const { return {Channel(r), Channel(g), Channel(b), Channel(a)}; }

private:
    static std::uint8_t Channel(float value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    }
};

}  // namespace brindle
