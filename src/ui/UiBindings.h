#pragma once

namespace brindle {

// The internal calls behind the script API's use of UI templates:
// SceneNode.Instantiate builds a template from the downloaded bundles or the
// built-in resources, as the launch screens load theirs.
class UiBindings {
public:
    static void Register();
};

}  // namespace brindle
