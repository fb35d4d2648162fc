#pragma once

#include <memory>
#include <string>

#include "ui/UiBundle.h"

namespace brindle {

class Engine;
class SceneNode;

// One named node tree of a UI bundle, ready to be instantiated (any number of
// times) under a parent node. The tree is built whole before it is attached,
// so a malformed node leaves nothing behind.
class UiTemplate {
public:
    UiTemplate(std::shared_ptr<const UiBundle> bundle, const JsonObject& root);

    // Throws UiBundleError when a node or component is malformed.
    SceneNode* Instantiate(Engine& engine, SceneNode* parent) const;

private:
    std::shared_ptr<const UiBundle> bundle;
    const JsonObject* root;
};

}  // namespace brindle
