#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.Time and Screen: the engine's frame
// clock and the screen size.
class FrameBindings {
public:
    static void Register();
};

}  // namespace brindle
