#pragma once

namespace brindle {

// The internal calls behind the script API's layout groups, LayoutElement,
// ContentSizeFitter and LayoutRebuilder, and their component types.
class LayoutGroupBindings {
public:
    static void Register();
};

}  // namespace brindle
