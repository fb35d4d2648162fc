/*
 * Keeps native methods in a two-level map, class name then method name, and calls them by those
 * names; Has and Invoke both go through Find.
 */
#include "scripthost/ScriptClassRegistry.h"

namespace brindle {

ScriptClassRegistry& ScriptClassRegistry::Instance() {
    static ScriptClassRegistry registry;
    return registry;
}

void ScriptClassRegistry::Add(const std::string& className, const std::string& methodName,
                              Method method) {
    // The first method added for a class also creates that class's inner map.
    classes_[className][methodName] = std::move(method);
}

const ScriptClassRegistry::Method* ScriptClassRegistry::Find(std::string_view className,
                                                             std::string_view methodName) const {
    // The maps are keyed by std::string with the default hash, so a string_view has to be copied
    // before the lookup.
    const auto klass = classes_.find(std::string(className));
    if (klass == classes_.end()) {
        return nullptr;
    }
    const auto method = klass->second.find(std::string(methodName));
    return method == klass->second.end() ? nullptr : &method->second;
}

bool ScriptClassRegistry::Has(std::string_view className, std::string_view methodName) const {
    return Find(className, methodName) != nullptr;
}

bool ScriptClassRegistry::Invoke(std::string_view className, std::string_view methodName,
                                 std::span<const ScriptValue> args) const {
    const Method* method = Find(className, methodName);
    if (!method) {
        return false;
    }
    (*method)(args);
    // True means only that the method was found and returned; an exception it throws passes
    // through to the caller.
    return true;
}

}  // namespace brindle
