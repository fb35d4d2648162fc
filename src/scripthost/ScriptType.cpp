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
    switch (type) {
        case ScriptType::ScriptObject:
            return IsScriptClass(managedName);
        case ScriptType::ListOfScriptObject:
            return StartsWith(managedName, kListPrefix) && managedName.back() == '>' &&
                   IsScriptClass(managedName.substr(kListPrefix.size(),
                                                    managedName.size() - kListPrefix.size() - 1));
        default:
            return managedName == kNames[static_cast<size_t>(type)];
    }
}

std::string DisplayName(ScriptType type) {
    return std::string(kNames[static_cast<size_t>(type)]);
}

}  // namespace brindle
