#pragma once

namespace brindle {

// The internal calls behind the script API's UI components (Graphic, Text,
// Image, Button, ...) and the events script code listens to on them. Each
// component type follows the pattern described at ComponentBindings.
class UiComponentBindings {
public:
    static void Register();

private:
    static void RegisterGraphics();
    static void RegisterButton();
    static void RegisterPointerEvents();
};

}  // namespace brindle
