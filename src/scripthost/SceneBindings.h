#pragma once

#include <optional>

#include "platform/engine/Transform.h"

namespace brindle {

class SceneNode;

// The internal calls behind Brindlemoor.SceneNode. Script code holds raw node
// addresses, so every call first checks the address against the live scene:
// a node destroyed since answers defaults and is never dereferenced.
class SceneBindings {
public:
    static void Register();
    // The node at this address when it is still in the scene; else nullptr.
    static SceneNode* Live(void* node);
    // The same for a change: a node that is gone is logged at error level as
    // "call: the object is destroyed" (a read just answers a default).
    static SceneNode* Writable(void* node, const char* call);
    // The size screen-dependent layout uses: the screen's, else 1080 x 1920.
    static Vec2 ScreenSize();
    // A UI node's pivot point in canvas design units (y up); none outside a canvas.
    static std::optional<Vec2> PivotPoint(SceneNode& node);
};

}  // namespace brindle
