/*
 * Looks up the current engine's renderer at each call, so a resized or replaced display shows at
 * once.
 */
#include "platform/render/Screen.h"

#include "platform/render/SceneRenderer.h"

namespace brindle {

int Screen::Width() {
    SceneRenderer* renderer = SceneRenderer::Current();
    return renderer ? renderer->Width() : 0;
}

int Screen::Height() {
    SceneRenderer* renderer = SceneRenderer::Current();
    return renderer ? renderer->Height() : 0;
}

}  // namespace brindle
