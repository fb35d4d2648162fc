/*
 * Keeps a collider in the physics world while it is enabled and builds the sensor fixtures for its
 * subclasses.
 */
#include "platform/physics/Collider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld2D.h"

namespace brindle {

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::OnEnable() {
    PhysicsWorld2D::Ensure(GetEngine()).Add(*this);
}

void Collider2D::OnDisable() {
    // Only looks the world up, since leaving must not create one.
    if (auto* world = GetEngine().FindService<PhysicsWorld2D>()) world->Remove(*this);
}

void Collider2D::AddSensor(b2Body& body, const b2Shape& shape) {
    b2FixtureDef fixture;
    // Box2D clones the shape in CreateFixture, so callers may pass a local one.
    fixture.shape = &shape;
    fixture.isSensor = true;
    fixture.density = 1.0f;
    body.CreateFixture(&fixture);
}

}  // namespace brindle
