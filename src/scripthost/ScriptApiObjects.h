#pragma once

#include <mono/metadata/object-forward.h>

#include "scripthost/ScriptValue.h"

namespace brindle {

class SceneNode;

// Script API objects made for host callbacks that hand scene objects to
// script code: the API's own static factories, called through Mono.
class ScriptApiObjects {
public:
    // A static method of the script API assembly; nullptr when it has none.
    static MonoMethod* Method(const char* className, const char* method, int parameters);
    // Calls it with one argument: null when the method is missing (logged,
    // naming `what`), throws or answers null.
    static ScriptValue Call(MonoMethod* method, void* argument, const char* what);

    // The script's handle of a node, and of its transform (a RectTransform for UI objects).
    static ScriptValue Node(SceneNode& node);
    static ScriptValue TransformOf(SceneNode& node);
};

}  // namespace brindle
