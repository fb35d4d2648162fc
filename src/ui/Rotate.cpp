/*
 * Advances a stored angle each frame and writes it to the transform.
 */
#include "ui/Rotate.h"

#include "platform/engine/Engine.h"

namespace brindle {

void Rotate::Start() {
    angle = Node().GetTransform().eulerAngles;
}

void Rotate::Update() {
    // A frame of 0.02 s adds 2 degrees.
    angle.y += kDegreesPerSecond * static_cast<float>(GetEngine().DeltaTime());
    Node().GetTransform().eulerAngles = angle;
}

}  // namespace brindle
