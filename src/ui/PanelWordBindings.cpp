/*
 * Connects script code to PanelWord's fading and to PanelWordMove's enter and exit callbacks. A
 * script delegate is wrapped in a native function that turns the node and index into script values
 * and invokes it; that wrapper is what PanelWordMove stores and later calls.
 */
#include "ui/PanelWordBindings.h"

#include <mono/metadata/object.h>

#include <array>
#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptApiObjects.h"
#include "scripthost/ScriptCallback.h"
#include "scripthost/ScriptDomain.h"
#include "ui/PanelWord.h"
#include "ui/PanelWordMove.h"

namespace brindle {
namespace {

using Bindings = ComponentBindings;

void SetColorAlpha(void* node, void* component, float value) {
    if (auto* word = Bindings::Writable<PanelWord>(node, component, "PanelWord.setColorAlpha")) word->setColorAlpha(value);
}

// Script code's Action<Transform, int>, or none for null.
PanelWordMove::IndexCallback IndexCallbackOf(MonoObject* delegate) {
    // Gives an empty function, which PanelWordMove skips, so script code can remove a callback by
    // setting null.
    if (!delegate) return {};
    // The declared parameter types must keep the order of the values in args below: the transform,
    // then the index.
    ScriptCallback callback(delegate, {{ScriptType::Transform, ScriptType::Int}, std::nullopt});
    // Captures the callback by value, because the wrapper outlives this function.
    return [callback](SceneNode& other, int index) {
        const std::array<ScriptValue, 2> args{ScriptApiObjects::TransformOf(other), index};
        callback.Invoke(args);
    };
}

void SetIndexCallback(void* node, void* component, MonoBoolean exit, MonoObject* delegate) {
    // One internal call serves both callbacks; the flag picks the log name here and the member to
    // assign below.
    const char* call = exit ? "PanelWordMove.ExitIndex" : "PanelWordMove.EnterIndex";
    auto* move = Bindings::Writable<PanelWordMove>(node, component, call);
    if (!move) return;
    // If the conversion throws, the assignment does not happen and the earlier callback stays in
    // place.
    try {
        (exit ? move->ExitIndex : move->EnterIndex) = IndexCallbackOf(delegate);
    } catch (const std::exception& error) {
        Log::Error(std::string(call) + ": " + error.what());
    }
}

}  // namespace

void PanelWordBindings::Register() {
    // Found only: its word image comes with the template.
    ComponentBindings::RegisterKind<PanelWord>("PanelWord", false);
    ComponentBindings::RegisterKind<PanelWordMove>("PanelWordMove", true);
    ScriptDomain::BindApi("PanelWord", "SetColorAlpha", &SetColorAlpha);
    ScriptDomain::BindApi("PanelWordMove", "SetIndexCallback", &SetIndexCallback);
}

}  // namespace brindle
