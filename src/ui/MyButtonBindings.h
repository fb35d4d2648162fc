#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.MyButton: its six listener lists
// (script delegates converted as the catalogue's Brindlemoor.Events.UIEvent),
// DownTimer and Distance.
class MyButtonBindings {
public:
    static void Register();
};

}  // namespace brindle
