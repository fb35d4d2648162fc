/*
 * Draws at once through the current SceneRenderer, handing it targetTexture even when null.
 */
#include "platform/render/Camera.h"

#include "platform/render/SceneRenderer.h"

namespace brindle {

bool Camera::Render() {
    SceneRenderer* renderer = SceneRenderer::Current();
    if (!renderer) return false;
    renderer->Render(targetTexture);
    return true;
}

}  // namespace brindle
