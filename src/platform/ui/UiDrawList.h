#pragma once

#include <vector>

#include "platform/ui/UiTypes.h"

namespace brindle {

class Engine;
class Graphic;
class SceneNode;

// One graphic to draw: its node, the graphic (an Image or a Text: dynamic_cast
// to tell), its screen rectangle, and its rotation (degrees, counter-clockwise,
// about the pivot point `pivot`, in screen pixels).
struct UiDrawItem {
    SceneNode* node = nullptr;
    Graphic* graphic = nullptr;
    UiRect screenRect;
    Vec2 pivot;
    float rotation = 0;
};

// The active UI of the scene in draw order (see UiLayout for the rules):
// what a renderer draws each frame and what pointer hit tests walk backwards.
class UiDrawList {
public:
    static std::vector<UiDrawItem> Build(Engine& engine, float screenWidth, float screenHeight);
};

}  // namespace brindle
