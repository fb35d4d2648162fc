#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.AudioManager. Without the scene's
// audio object a call does nothing and answers a default.
class AudioManagerBindings {
public:
    static void Register();
};

}  // namespace brindle
