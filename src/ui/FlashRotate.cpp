#include "ui/FlashRotate.h"

#include "platform/engine/Engine.h"

namespace brindle {

void FlashRotate::Update() {
    Engine& engine = GetEngine();
    // The pictures are scene objects that may be gone before this component.
    if (ImageFlash1 && engine.IsLiveNode(ImageFlash1)) ImageFlash1->GetTransform().eulerAngles.z += 1.0f;
    if (ImageFlash2 && engine.IsLiveNode(ImageFlash2)) ImageFlash2->GetTransform().eulerAngles.z += 1.2f;
}

}  // namespace brindle
