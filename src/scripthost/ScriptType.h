#pragma once

#include <string>
#include <string_view>

namespace brindle {

// The kinds of value a catalogued callback shape may carry. "ScriptObject"
// stands for any class the script assembly defines; the others name one
// managed type each (a list of script objects: of any one script class).
enum class ScriptType {
    String,
    Int,
    Float,
    Double,
    Bool,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Colour,
    Rect,
    RectOffset,
    Bytes,
    SceneNode,
    Transform,
    RectTransform,
    Sprite,
    Texture,
    EventData,
    Json,
    ScriptObject,
    Any,
    ListOfString,
    ListOfInt,
    ListOfScriptObject,
    StringDictionary,
    AnyArray,
};

// Whether a managed type, by its full name as Mono writes it
// ("System.Collections.Generic.List`1<HotFix_Project.Item>"), is of this kind.
bool Fits(ScriptType type, std::string_view managedName);

// How error lines name the kind: the managed name, or "script object".
std::string DisplayName(ScriptType type);

}  // namespace brindle
