#include "platform/physics/BoxCollider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>

namespace brindle {

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider2D::AttachShape(b2Body& body, float scale) const {
    // Box2D refuses degenerate polygons; a vanishing box is a tiny one.
    constexpr float kSmallest = 1e-3f;
    b2PolygonShape box;
    box.SetAsBox(std::max(size_.x * scale * 0.5f, kSmallest), std::max(size_.y * scale * 0.5f, kSmallest),
                 b2Vec2(Offset().x * scale, Offset().y * scale), 0.0f);
    // No skin: a sensor touches exactly where its rectangle does.
    box.m_radius = 0;
    AddSensor(body, box);
}

}  // namespace brindle
