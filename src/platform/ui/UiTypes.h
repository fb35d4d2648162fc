#pragma once

#include <cstdint>

#include "platform/engine/Transform.h"

namespace brindle {

// 8-bit RGBA, straight (not premultiplied) alpha.
struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

// An axis-aligned rectangle. In design space (UiLayout::DesignRect) the origin
// is the canvas's bottom-left corner and y grows upwards; on the screen
// (UiLayout::ScreenRect) the origin is the top-left pixel and y grows downwards.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    // The overlap of two rectangles; zero width or height when they do not meet.
    UiRect Intersect(const UiRect& other) const {
        float left = x > other.x ? x : other.x, top = y > other.y ? y : other.y;
        float right = x + width < other.x + other.width ? x + width : other.x + other.width;
        float bottom = y + height < other.y + other.height ? y + height : other.y + other.height;
        return {left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0};
    }
    bool operator==(const UiRect&) const = default;
};

// Four integer insets of a rectangle (padding of a list or a layout group).
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const RectOffset&) const = default;
};

}  // namespace brindle
