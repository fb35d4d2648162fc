/*
 * Lets script code read and change collider shapes through plain functions that take a node and a
 * component address. Each call resolves that pair again through ComponentBindings, so a read on a
 * component that is gone answers a default, and a write is logged and dropped. Register makes the
 * two shapes known as kinds and binds the functions by name.
 */
#include "scripthost/ColliderBindings.h"

#include <algorithm>

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptDomain.h"

namespace brindle {
namespace {

using Bindings = ComponentBindings;

// Resolves to the shared base type, so one getter and setter pair serves both shapes.
Vec2 GetOffset(void* node, void* component) {
    auto* collider = Bindings::As<Collider2D>(node, component);
    return collider ? collider->Offset() : Vec2{};
}
void SetOffset(void* node, void* component, Vec2 offset) {
    if (auto* collider = Bindings::Writable<Collider2D>(node, component, "Collider2D.offset")) collider->SetOffset(offset);
}
Vec2 GetSize(void* node, void* component) {
    auto* box = Bindings::As<BoxCollider2D>(node, component);
    return box ? box->Size() : Vec2{};
}
// Negative sides are raised to zero separately: {-2, 3} is passed on as {0, 3}.
void SetSize(void* node, void* component, Vec2 size) {
    if (auto* box = Bindings::Writable<BoxCollider2D>(node, component, "BoxCollider2D.size"))
        box->SetSize({std::max(size.x, 0.0f), std::max(size.y, 0.0f)});
}
float GetRadius(void* node, void* component) {
    auto* circle = Bindings::As<CircleCollider2D>(node, component);
    return circle ? circle->Radius() : 0;
}
// A live component of another type is skipped without a log; Writable reports only a missing one.
void SetRadius(void* node, void* component, float radius) {
    if (auto* circle = Bindings::Writable<CircleCollider2D>(node, component, "CircleCollider2D.radius"))
        circle->SetRadius(std::max(radius, 0.0f));
}

}  // namespace

void ColliderBindings::Register() {
    ComponentBindings::RegisterKind<BoxCollider2D>("BoxCollider2D", true);
    ComponentBindings::RegisterKind<CircleCollider2D>("CircleCollider2D", true);
    ScriptDomain::BindApi("Collider2D", "GetOffset", &GetOffset);
    ScriptDomain::BindApi("Collider2D", "SetOffset", &SetOffset);
    ScriptDomain::BindApi("BoxCollider2D", "GetSize", &GetSize);
    ScriptDomain::BindApi("BoxCollider2D", "SetSize", &SetSize);
    ScriptDomain::BindApi("CircleCollider2D", "GetRadius", &GetRadius);
    ScriptDomain::BindApi("CircleCollider2D", "SetRadius", &SetRadius);
}

}  // namespace brindle
