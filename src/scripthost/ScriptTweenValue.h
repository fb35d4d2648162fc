#pragma once

#include <mono/metadata/object-forward.h>

#include <string>
#include <vector>

#include "scripthost/ScriptValue.h"

namespace brindle {

// A value a script tween moves, as parts it can interpolate: an int or a
// double (one part), a string (its code points, revealed from the start), a
// value type of floats (Vector2 ... Rect: one part each) or a RectOffset
// (four int fields).
class ScriptTweenValue {
public:
    // From what a getter answered or the end value the script passed (boxed);
    // kind is the type's short name ("Int32", "Vector3", "RectOffset").
    static ScriptTweenValue From(const ScriptValue& value, const std::string& kind);
    bool Valid() const { return valid_; }

    // The value at t between from (0) and to (1), as a setter takes it.
    static ScriptValue Between(const ScriptTweenValue& from, const ScriptTweenValue& to, double t);

private:
    std::string kind_;
    MonoClass* klass_ = nullptr;
    std::vector<double> parts_;
    std::u32string text_;
    bool valid_ = false;
};

}  // namespace brindle
