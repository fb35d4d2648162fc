/*
 * Wraps host values as script objects, either by boxing raw bytes or by calling a factory in the
 * script API. A missing API assembly gives a null value in both cases.
 */
#include "scripthost/ScriptBox.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <array>
#include <string>

#include "platform/log/Log.h"
#include "scripthost/ScriptApiAssembly.h"
#include "scripthost/ScriptAssembly.h"

namespace brindle {

ScriptValue ScriptBox::Box(std::string_view className, const void* value) {
    ScriptAssembly* api = ScriptApiAssembly::Get();
    MonoClass* klass = api ? api->FindClass(className) : nullptr;
    if (!klass) {
        Log::Error("the script API has no value type " + std::string(className));
        return {};
    }
    // Mono copies as many bytes as klass occupies, so the host value must have the same layout and
    // at least that size.
    return ScriptHandle(mono_value_box(mono_domain_get(), klass, const_cast<void*>(value)));
}

ScriptValue ScriptBox::Argument(const PointerEventData& event) {
    ScriptAssembly* api = ScriptApiAssembly::Get();
    const ScriptMethod* make = api ? api->FindMethod("Brindlemoor.HostObjects", "PointerEvent", 6) : nullptr;
    if (!make) return {};
    // The order is the factory's parameter order, and the count must equal the 6 looked up above.
    const std::array<ScriptValue, 6> args{event.position.x, event.position.y, event.delta.x,
                                          event.delta.y, event.pressPosition.x, event.pressPosition.y};
    const std::optional<ScriptValue> made = make->Invoke(nullptr, args);
    return made ? *made : ScriptValue{};
}

}  // namespace brindle
