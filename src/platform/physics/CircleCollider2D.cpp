/*
 * Attaches a disc to the collider's body, with a radius of at least 0.001 world units even when
 * the set radius is zero or negative.
 */
#include "platform/physics/CircleCollider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>

#include <algorithm>

namespace brindle {

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::AttachShape(b2Body& body, float scale) const {
    b2CircleShape circle;
    circle.m_radius = std::max(radius_ * scale, 1e-3f);
    circle.m_p.Set(Offset().x * scale, Offset().y * scale);
    AddSensor(body, circle);
}

}  // namespace brindle
