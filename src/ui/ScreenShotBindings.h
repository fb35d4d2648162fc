#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.ScreenShot: the scene's ScreenShot
// singleton, its two captures with script callbacks (the catalogue's UI event
// callbacks of string and of texture), the photo path, saving and clearing.
class ScreenShotBindings {
public:
    static void Register();
};

}  // namespace brindle
