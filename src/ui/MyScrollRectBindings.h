#pragma once

namespace brindle {

// The internal calls and drag events behind Brindlemoor.MyScrollRect, and the component type.
class MyScrollRectBindings {
public:
    static void Register();
};

}  // namespace brindle
