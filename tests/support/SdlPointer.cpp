/*
 * Copies SDL's stored mouse position and left button state, without polling for events itself.
 */
#include "SdlPointer.h"

#include <SDL.h>

namespace brindle::test {

SdlPointer SdlPointer::Now() {
    SdlPointer pointer;
    const Uint32 buttons = SDL_GetMouseState(&pointer.x, &pointer.y);
    pointer.leftHeld = (buttons & SDL_BUTTON_LMASK) != 0;
    return pointer;
}

}  // namespace brindle::test
