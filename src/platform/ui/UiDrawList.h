#pragma once

#include <optional>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace brindle {

class Engine;
class Graphic;
class SceneNode;

// One graphic to draw: its node, the graphic (an Image or a Text: dynamic_cast
// to tell), its screen rectangle, and its rotation (degrees, counter-clockwise,
// about the pivot point `pivot`, in screen pixels). alpha is the product of the
// CanvasGroups above it, which multiplies the graphic's own; hittable is false
// below a group that lets taps through. clip, when set, is the screen
// rectangle the item is cut to (the intersection of the RectMask2D nodes and
// scroll viewports above it): outside it the item is neither drawn nor hit.
struct UiDrawItem {
    SceneNode* node = nullptr;
    Graphic* graphic = nullptr;
    UiRect screenRect;
    Vec2 pivot;
    float rotation = 0;
    float alpha = 1;
    bool hittable = true;
    std::optional<UiRect> clip;

    // Whether the point is inside the clip (always, with none).
    bool InClip(Vec2 point) const { return !clip || clip->Contains(point); }
    // The graphic's colour with the groups' alpha applied.
    Color Tint() const;
};

// The active UI of the scene in draw order (see UiLayout for the rules):
// what a renderer draws each frame and what pointer hit tests walk backwards.
class UiDrawList {
public:
    static std::vector<UiDrawItem> Build(Engine& engine, float screenWidth, float screenHeight);
};

}  // namespace brindle
