#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.Collider2D, BoxCollider2D and
// CircleCollider2D, the trigger areas script code may add and shape.
class ColliderBindings {
public:
    static void Register();
};

}  // namespace brindle
