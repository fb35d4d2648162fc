#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.PanelAnimator, and the component type.
class PanelAnimatorBindings {
public:
    static void Register();
};

}  // namespace brindle
