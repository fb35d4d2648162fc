#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.LoadManager. Without the scene's
// loader object a call does nothing and answers a default.
class LoadManagerBindings {
public:
    static void Register();
};

}  // namespace brindle
