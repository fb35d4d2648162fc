#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class b2Body;
class b2Shape;

namespace brindle {

class PhysicsWorld2D;

// A 2D trigger area on its object. While active and enabled it is in the
// engine's PhysicsWorld2D, which reports overlaps with other colliders to the
// TriggerListener2D components of both objects. Sizes are in the object's
// units: design units for UI objects (see PhysicsWorld2D::Pose).
class Collider2D : public Component {
public:
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    // Assigned when the collider first enters a world; orders the reports.
    std::uint32_t Id() const { return id_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Marks the shape for rebuilding at the next fixed step.
    void ShapeChanged() { ++shapeVersion_; }
    static void AddSensor(b2Body& body, const b2Shape& shape);

private:
    friend class PhysicsWorld2D;
    // Adds the collider's shape to its body as a sensor fixture; `scale` is
    // world units per object unit.
    virtual void AttachShape(b2Body& body, float scale) const = 0;

    Vec2 offset_;
    std::uint32_t id_ = 0;
    std::uint32_t shapeVersion_ = 0;
    std::uint32_t builtVersion_ = 0;
    b2Body* body_ = nullptr;
};

}  // namespace brindle
