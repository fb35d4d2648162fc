#pragma once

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
};

}  // namespace brindle
