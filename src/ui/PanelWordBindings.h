#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.PanelWord (setColorAlpha) and
// PanelWordMove (EnterIndex, ExitIndex), and both component types.
class PanelWordBindings {
public:
    static void Register();
};

}  // namespace brindle
