#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.HotFixManager: the updater's flags,
// versions and server information. Without the updater object a call answers
// a default.
class HotFixManagerBindings {
public:
    static void Register();
};

}  // namespace brindle
