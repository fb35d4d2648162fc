#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.TimerManager. Without the scene's
// timer object a call does nothing and answers a default.
class TimerManagerBindings {
public:
    static void Register();
};

}  // namespace brindle
