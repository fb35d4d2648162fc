#pragma once

namespace brindle {

// The internal calls and drag events behind Brindlemoor.MySlider, and the component type.
class MySliderBindings {
public:
    static void Register();
};

}  // namespace brindle
