/*
 * Calls managed methods through Mono, turning ScriptValue variants into the raw pointers Mono
 * expects and the boxed result back into a ScriptValue. The constructor caches the signature's
 * types; Invoke then passes Refuse, binds each argument against its cached type, invokes, and
 * either logs the script's exception or converts the result. Primitive types must match exactly:
 * an int is not widened for a double parameter.
 */
#include "scripthost/ScriptMethod.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/object.h>

#include <array>
#include <cstdint>

#include "platform/log/Log.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

// Arguments live on the stack so that the collector, which scans stacks
// conservatively, sees the managed strings made for them until the call.
constexpr size_t kMaxArguments = 16;

// Storage for one primitive argument. Mono takes value types by address, so the value has to stay
// in place until the invoke returns; strings and objects are passed by their own pointer and leave
// the slot unused.
union Slot {
    MonoBoolean boolean;
    int32_t int32;
    float float32;
    double float64;
};

// Indexed by the variant's index(), so the order must follow the alternatives of ScriptValue:
// index 2 is int32_t, "int".
constexpr const char* kKindNames[] = {"null", "bool", "int", "float", "double", "string", "object"};

// Null comes back both for a null object and for one of the wrong class; the caller tells them
// apart by looking at the object.
void* BindObject(MonoObject* object, MonoType* type) {
    MonoClass* klass = mono_class_from_mono_type(type);
    if (object && !mono_object_isinst(object, klass)) {
        return nullptr;
    }
    // A boxed value is passed by the address of its contents.
    return mono_type_is_reference(type) || !object ? object : mono_object_unbox(object);
}

// Points param at the value as Mono expects it for a parameter of type;
// false when the value does not fit.
bool Bind(const ScriptValue& value, MonoType* type, Slot& slot, void*& param) {
    // A ref or out parameter is refused, since Invoke answers only with the result and has no way
    // to hand a written value back.
    if (mono_type_is_byref(type)) {
        return false;
    }
    const int kind = mono_type_get_type(type);
    const bool reference = mono_type_is_reference(type);
    if (std::holds_alternative<std::monostate>(value)) {
        param = nullptr;
        return reference;
    }
    // Here and below, param is filled even when the kind is wrong; the false answer makes Invoke
    // give up before param is used.
    if (const bool* b = std::get_if<bool>(&value)) {
        slot.boolean = *b;
        param = &slot.boolean;
        return kind == MONO_TYPE_BOOLEAN;
    }
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        slot.int32 = *i;
        param = &slot.int32;
        return kind == MONO_TYPE_I4;
    }
    if (const float* f = std::get_if<float>(&value)) {
        slot.float32 = *f;
        param = &slot.float32;
        return kind == MONO_TYPE_R4;
    }
    if (const double* d = std::get_if<double>(&value)) {
        slot.float64 = *d;
        param = &slot.float64;
        return kind == MONO_TYPE_R8;
    }
    // A string also fits a System.Object parameter, being an object already. The primitives above
    // do not, as they would have to be boxed first.
    if (const std::string* s = std::get_if<std::string>(&value)) {
        param = ScriptText::ToManaged(*s);
        return kind == MONO_TYPE_STRING || kind == MONO_TYPE_OBJECT;
    }
    // A handle with a null target behaves like null: accepted for a reference parameter, refused
    // for a value type.
    MonoObject* object = std::get<ScriptHandle>(value).Target();
    if (!object && !reference) {
        return false;
    }
    param = BindObject(object, type);
    // A null param is right for a null object; for any other object it means the class did not
    // match.
    return !object || param;
}

// Mono boxes value-type results, so primitives are read out of their box. A void method and a null
// reference both arrive as null and become std::monostate. Types with no alternative of their own,
// such as Int64 or a struct, stay boxed in a handle.
ScriptValue Convert(MonoObject* result, MonoType* type) {
    if (!result) {
        return {};
    }
    switch (mono_type_get_type(type)) {
        case MONO_TYPE_BOOLEAN:
            return *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
        case MONO_TYPE_I4:
            return *static_cast<int32_t*>(mono_object_unbox(result));
        case MONO_TYPE_R4:
            return *static_cast<float*>(mono_object_unbox(result));
        case MONO_TYPE_R8:
            return *static_cast<double*>(mono_object_unbox(result));
        case MONO_TYPE_STRING:
            return ScriptText::FromManaged(reinterpret_cast<MonoString*>(result));
        default:
            return ScriptHandle(result);
    }
}

// Reads a string property of System.Exception through its override.
std::string ExceptionText(MonoObject* exception, const char* property) {
    MonoProperty* found = mono_class_get_property_from_name(mono_get_exception_class(), property);
    MonoMethod* getter =
        mono_object_get_virtual_method(exception, mono_property_get_get_method(found));
    MonoObject* failure = nullptr;
    // A getter that throws must not spoil the log line: its exception lands in failure and the
    // text becomes, for example, "(Message unavailable)".
    MonoObject* text = mono_runtime_invoke(getter, exception, nullptr, &failure);
    if (failure) {
        return std::string("(") + property + " unavailable)";
    }
    // A null text, such as the StackTrace of an exception that was never thrown, reads as empty.
    return ScriptText::FromManaged(reinterpret_cast<MonoString*>(text));
}

std::string Describe(MonoObject* exception) {
    const std::string type =
        ScriptMethod::TypeName(mono_class_get_type(mono_object_get_class(exception)));
    return type + ": " + ExceptionText(exception, "Message") + "\n" +
           ExceptionText(exception, "StackTrace");
}

}  // namespace

ScriptMethod::ScriptMethod(MonoMethod* method, std::string name)
    : method_(method), name_(std::move(name)) {
    MonoMethodSignature* signature = mono_method_signature(method);
    void* iterator = nullptr;
    // The iterator starts null, each call advances it, and a null type ends the list. Types come
    // in declaration order without the instance, so parameters_[i] belongs to args[i].
    while (MonoType* parameter = mono_signature_get_params(signature, &iterator)) {
        parameters_.push_back(parameter);
    }
    result_ = mono_signature_get_return_type(signature);
}

ScriptShape ScriptMethod::Shape() const {
    ScriptShape shape;
    for (MonoType* parameter : parameters_) {
        shape.parameters.push_back(TypeName(parameter));
    }
    shape.result = TypeName(result_);
    return shape;
}

std::string ScriptMethod::TypeName(MonoType* type) {
    char* name = mono_type_get_name(type);
    std::string text = name ? name : "";
    // Mono allocates the name for the caller, so it is freed once copied.
    mono_free(name);
    return text;
}

bool ScriptMethod::Refuse(std::span<const ScriptValue> args) const {
    if (!ScriptDomain::CheckMainThread(name_)) {
        return true;
    }
    // After this check Invoke can index parameters_, slots and params by argument number without
    // further bounds tests. A method with 17 parameters is refused even when 17 arguments are
    // given.
    if (args.size() != parameters_.size() || args.size() > kMaxArguments) {
        Log::Error("script call " + name_ + ": " + std::to_string(args.size()) +
                   " arguments given, " + std::to_string(parameters_.size()) + " expected");
        return true;
    }
    return false;
}

std::optional<ScriptValue> ScriptMethod::Invoke(MonoObject* target,
                                                std::span<const ScriptValue> args) const {
    if (Refuse(args)) {
        return std::nullopt;
    }
    // Both arrays start uninitialised; the loop fills one entry per parameter, and Mono reads no
    // more than that.
    std::array<Slot, kMaxArguments> slots;
    std::array<void*, kMaxArguments> params;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!Bind(args[i], parameters_[i], slots[i], params[i])) {
            Log::Error("script call " + name_ + ": argument " + std::to_string(i + 1) + " is " +
                       kKindNames[args[i].index()] + ", " + TypeName(parameters_[i]) + " expected");
            return std::nullopt;
        }
    }
    MonoObject* exception = nullptr;
    // Passing &exception makes Mono hand a managed exception back here instead of raising it
    // through the native frames.
    MonoObject* result = mono_runtime_invoke(method_, target, params.data(), &exception);
    if (exception) {
        Log::Error("script exception in " + name_ + ": " + Describe(exception));
        return std::nullopt;
    }
    return Convert(result, result_);
}

}  // namespace brindle
