/*
 * Makes script-side handles for scene nodes by invoking static Wrap methods of the script API.
 * Method finds the factory, and Call runs it and turns the outcome into a ScriptValue.
 */
#include "scripthost/ScriptApiObjects.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <string>

#include "platform/log/Log.h"
#include "scripthost/ScriptApiAssembly.h"
#include "scripthost/ScriptAssembly.h"

namespace brindle {

MonoMethod* ScriptApiObjects::Method(const char* className, const char* method, int parameters) {
    ScriptAssembly* api = ScriptApiAssembly::Get();
    MonoClass* klass = api ? api->FindClass(className) : nullptr;
    return klass ? mono_class_get_method_from_name(klass, method, parameters) : nullptr;
}

ScriptValue ScriptApiObjects::Call(MonoMethod* method, void* argument, const char* what) {
    if (!method) {
        Log::Error(std::string("the script API has no ") + what);
        return {};
    }
    void* params[] = {argument};
    MonoObject* exception = nullptr;
    MonoObject* made = mono_runtime_invoke(method, nullptr, params, &exception);
    // A script exception ends here as an empty value, without a log line.
    if (exception || !made) return {};
    return ScriptHandle(made);
}

ScriptValue ScriptApiObjects::Node(SceneNode& node) {
    // Looked up once; a null result is kept too, and each later call then logs the missing method.
    static MonoMethod* wrap = Method("Brindlemoor.SceneNode", "Wrap", 1);
    // Mono takes a value-type argument as a pointer to the value, hence the address of this local.
    void* address = &node;
    return Call(wrap, &address, "SceneNode.Wrap");
}

ScriptValue ScriptApiObjects::TransformOf(SceneNode& node) {
    static MonoMethod* wrap = Method("Brindlemoor.Transform", "Wrap", 1);
    void* address = &node;
    return Call(wrap, &address, "Transform.Wrap");
}

}  // namespace brindle
