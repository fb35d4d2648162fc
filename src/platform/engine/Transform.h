#pragma once

namespace brindle {

struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

// Local placement of a node relative to its parent.
struct Transform {
    Vec3 position;
    Vec3 eulerAngles;  // degrees
    Vec3 scale{1, 1, 1};
};

// Placement of a UI node inside its parent's rectangle.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
};

}  // namespace brindle
