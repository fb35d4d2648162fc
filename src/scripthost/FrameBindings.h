#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.Time, Screen and Application: the
// engine's frame clock, the screen size, whether anyone sees it, and quitting.
class FrameBindings {
public:
    static void Register();
};

}  // namespace brindle
