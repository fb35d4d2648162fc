#pragma once

namespace brindle {

class Collider2D;

// Mixed into a component that wants the trigger contacts of its object's
// colliders. The world calls these in the fixed step, on active and enabled
// components only; `other` is the collider of the other object.
class TriggerListener2D {
public:
    virtual ~TriggerListener2D() = default;
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

}  // namespace brindle
