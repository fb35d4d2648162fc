#pragma once

#include "platform/physics/Collider2D.h"

namespace brindle {

// A disc centred on the object's position plus the offset.
class CircleCollider2D : public Collider2D {
public:
    explicit CircleCollider2D(float radius = 0.5f) : radius_(radius) {}

    float Radius() const { return radius_; }
    void SetRadius(float radius);

private:
    void AttachShape(b2Body& body, float scale) const override;

    float radius_;
};

}  // namespace brindle
