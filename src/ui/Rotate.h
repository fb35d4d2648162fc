#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace brindle {

// Spins its object about the vertical axis at 100 degrees a second of game time.
class Rotate : public Component {
public:
    static constexpr float kDegreesPerSecond = 100;

    Vec3 angle;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace brindle
