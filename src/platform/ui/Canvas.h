#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace brindle {

class Engine;
class SceneNode;

// Root of a UI tree: a design 1080 units wide, scaled uniformly to the screen
// width (see UiLayout). Canvases draw in sortOrder, lowest first.
class Canvas : public Component {
public:
    static constexpr float referenceWidth = 1080.0f;

    explicit Canvas(int order = 0) : sortOrder(order) {}

    // A root scene node carrying a Canvas, e.g. "CanvasUI" (0) and "CanvasTop" (above it).
    static SceneNode* CreateRoot(Engine& engine, std::string name, int sortOrder);

    int sortOrder = 0;
};

}  // namespace brindle
