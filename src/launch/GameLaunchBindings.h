#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.GameLaunch. Without the launch
// object a call does nothing and answers a default.
class GameLaunchBindings {
public:
    static void Register();
};

}  // namespace brindle
