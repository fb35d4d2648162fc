#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.Transform and RectTransform: a node's
// local placement and a UI node's layout rectangle, by field number (the
// script side names the fields).
class TransformBindings {
public:
    static void Register();
};

}  // namespace brindle
