#pragma once

namespace brindle {

// The internal calls behind the script API's input components that hold a
// value (Slider, ScrollRect, Toggle, ToggleGroup, InputField) and CanvasGroup, with
// their value-changed events. They follow the pattern at ComponentBindings.
class SelectableBindings {
public:
    static void Register();

private:
    static void RegisterSlider();
    static void RegisterScrollRect();
    static void RegisterToggle();
    static void RegisterCanvasGroup();
    static void RegisterInputField();
};

}  // namespace brindle
