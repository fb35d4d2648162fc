#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.HotFixManager: the updater's flags,
// versions, server information and download progress. Without the updater object a call answers
// a default.
class HotFixManagerBindings {
public:
    static void Register();
};

}  // namespace brindle
