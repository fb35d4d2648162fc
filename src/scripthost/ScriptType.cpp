#include "scripthost/ScriptType.h"

#include <array>

namespace brindle {
namespace {

constexpr std::string_view kScriptObject = "script object";
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1<";

// Indexed by ScriptType; the kinds matched by pattern are handled in Fits.
constexpr std::array<std::string_view, 27> kNames = {
    "System.String",
    "System.Int32",
    "System.Single",
    "System.Double",
    "System.Boolean",
    "Brindlemoor.Vector2",
    "Brindlemoor.Vector3",
    "Brindlemoor.Vector4",
    "Brindlemoor.Quaternion",
    "Brindlemoor.Color",
    "Brindlemoor.Rect",
    "Brindlemoor.RectOffset",
    "System.Byte[]",
    "Brindlemoor.SceneNode",
    "Brindlemoor.Transform",
    "Brindlemoor.RectTransform",
    "Brindlemoor.Sprite",
    "Brindlemoor.Texture2D",
    "Brindlemoor.PointerEventData",
    "Brindlemoor.JsonValue",
    kScriptObject,
    "System.Object",
    "System.Collections.Generic.List`1<System.String>",
    "System.Collections.Generic.List`1<System.Int32>",
    "System.Collections.Generic.List`1<script object>",
    "System.Collections.Generic.Dictionary`2<System.String,System.String>",
    "System.Object[]",
};

// Mono names a generic instance with its arity ("List`1<System.String>") or
// without it ("List<System.String>"), depending on where the type came
// from; compared without the arity, both are the same type.
std::string WithoutArity(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '`') {
            while (i + 1 < name.size() && name[i + 1] >= '0' && name[i + 1] <= '9') ++i;
            continue;
        }
        out.push_back(name[i]);
    }
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A class of the script assembly: neither the runtime's nor the shell API's,
// and not a constructed generic or array type.
bool IsScriptClass(std::string_view name) {
    return !name.empty() && !StartsWith(name, "System.") && !StartsWith(name, "Brindlemoor.") &&
           !StartsWith(name, "Newtonsoft.") && name.find_first_of("<>[]") == std::string_view::npos;
}

}  // namespace

bool Fits(ScriptType type, std::string_view managedName) {
    const std::string name = WithoutArity(managedName);
    const std::string list = WithoutArity(kListPrefix);
    switch (type) {
        case ScriptType::ScriptObject:
            return IsScriptClass(name);
        case ScriptType::ListOfScriptObject:
            return StartsWith(name, list) && name.back() == '>' &&
                   IsScriptClass(std::string_view(name).substr(list.size(), name.size() - list.size() - 1));
        default:
            return name == WithoutArity(kNames[static_cast<size_t>(type)]);
    }
}

std::string DisplayName(ScriptType type) {
    return std::string(kNames[static_cast<size_t>(type)]);
}

}  // namespace brindle
