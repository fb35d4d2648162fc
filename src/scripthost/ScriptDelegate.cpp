/*
 * Wraps a managed delegate: checks it, finds its Invoke method and reads the shape from that, so
 * later calls and shape checks need no new lookup.
 */
#include "scripthost/ScriptDelegate.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "scripthost/ScriptError.h"

namespace brindle {
namespace {

ScriptMethod InvokeMethodOf(MonoObject* delegate) {
    if (!delegate) {
        throw ScriptError("script callback is null");
    }
    MonoClass* klass = mono_object_get_class(delegate);
    if (!mono_class_is_delegate(klass)) {
        throw ScriptError("script callback is not a delegate: " +
                          ScriptMethod::TypeName(mono_class_get_type(klass)));
    }
    const std::string type = ScriptMethod::TypeName(mono_class_get_type(klass));
    // A parameter count of -1 tells Mono to accept any number, as the delegate's signature is not
    // known yet.
    return ScriptMethod(mono_class_get_method_from_name(klass, "Invoke", -1), type + ".Invoke");
}

}  // namespace

// Members initialise in declaration order, so invoke_ must stay declared before shape_, which
// reads it.
ScriptDelegate::ScriptDelegate(MonoObject* delegate)
    : handle_(delegate), invoke_(InvokeMethodOf(delegate)), shape_(invoke_.Shape()) {}

void ScriptDelegate::Expect(const ScriptShape& expected) const {
    if (!Matches(expected)) {
        throw ScriptCastError("Specified cast is not valid: expected " + expected.Name() +
                              ", got " + shape_.Name());
    }
}

std::optional<ScriptValue> ScriptDelegate::Invoke(std::span<const ScriptValue> args) const {
    // The target is fetched afresh for each call because the collector may have moved the
    // delegate.
    return invoke_.Invoke(handle_.Target(), args);
}

}  // namespace brindle
