#pragma once

#include "platform/engine/Component.h"

namespace brindle {

// Turns two flash pictures about their own z axes every frame, by 1 and 1.2
// degrees (per frame, not per second).
class FlashRotate : public Component {
public:
    SceneNode* ImageFlash1 = nullptr;
    SceneNode* ImageFlash2 = nullptr;

protected:
    void Update() override;
};

}  // namespace brindle
