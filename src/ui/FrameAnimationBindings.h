#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.FrameAnimation, and the component type.
class FrameAnimationBindings {
public:
    static void Register();
};

}  // namespace brindle
