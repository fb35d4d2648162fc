#pragma once

#include "platform/physics/Collider2D.h"

namespace brindle {

// A rectangle centred on the object's position plus the offset, turned with the object.
class BoxCollider2D : public Collider2D {
public:
    explicit BoxCollider2D(Vec2 size = {1, 1}) : size_(size) {}

    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size);

private:
    void AttachShape(b2Body& body, float scale) const override;

    Vec2 size_;
};

}  // namespace brindle
