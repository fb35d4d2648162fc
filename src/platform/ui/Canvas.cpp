/*
 * Creates a root UI node, calling EnsureRect on it before adding the Canvas with its sort order.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/Engine.h"

namespace brindle {

SceneNode* Canvas::CreateRoot(Engine& engine, std::string name, int sortOrder) {
    SceneNode* node = engine.CreateNode(std::move(name));
    node->EnsureRect();
    node->AddComponent<Canvas>(sortOrder);
    return node;
}

}  // namespace brindle
