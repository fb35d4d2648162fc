#pragma once

#include <string_view>

#include "platform/engine/Transform.h"
#include "platform/ui/PointerHandler.h"
#include "scripthost/ScriptValue.h"

namespace brindle {

// Host values as arguments of script calls: the plain kinds pass as they are;
// vectors are boxed as the script API's own value types, so a listener
// declared with a Vector2 parameter receives one.
class ScriptBox {
public:
    template <typename T>
    static ScriptValue Argument(T value) {
        return ScriptValue(std::move(value));
    }
    static ScriptValue Argument(Vec2 value) { return Box("Brindlemoor.Vector2", &value); }
    static ScriptValue Argument(Vec3 value) { return Box("Brindlemoor.Vector3", &value); }
    // A new Brindlemoor.PointerEventData.
    static ScriptValue Argument(const PointerEventData& event);

    // A boxed copy of the bytes at value as the API's value type className;
    // null when the API assembly lacks it (logged).
    static ScriptValue Box(std::string_view className, const void* value);
};

}  // namespace brindle
