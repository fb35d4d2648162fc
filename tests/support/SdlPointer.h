#pragma once

namespace brindle::test {

// The pointer as this process's SDL last read it from the X display (in the
// window's coordinates). SDL reads the display only in the frame's event poll,
// which hands every event it read to the scene, so once this shows a move or a
// press that xdotool made, the scene has had it: window cases wait for that
// instead of for a fixed number of frames.
struct SdlPointer {
    int x = 0, y = 0;
    bool leftHeld = false;

    static SdlPointer Now();
    bool At(int atX, int atY) const { return x == atX && y == atY; }
};

}  // namespace brindle::test
