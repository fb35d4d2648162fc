#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.ConnManager, GameLaunch and
// HotFixManager. The managers are scene objects that may not exist (tests,
// tools): a call without its manager does nothing and answers a default.
class ManagerBindings {
public:
    static void Register();
};

}  // namespace brindle
