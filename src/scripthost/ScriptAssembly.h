#pragma once

#include <mono/metadata/object-forward.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "scripthost/ScriptMethod.h"
#include "scripthost/ScriptValue.h"

namespace brindle {

// One loaded script assembly: calls its public static methods by class full
// name, method name and argument count. Look-ups, found or not, are cached,
// so a per-frame call costs one hash look-up and the invoke.
class ScriptAssembly {
public:
    ScriptAssembly(std::string name, MonoImage* image);
    ScriptAssembly(const ScriptAssembly&) = delete;
    ScriptAssembly& operator=(const ScriptAssembly&) = delete;

    const std::string& Name() const { return name_; }

    // "HotFix_Project.Main" is namespace HotFix_Project, class Main; nullptr
    // when the assembly has no such class.
    MonoClass* FindClass(std::string_view fullName) const;

    // nullptr when the class, or a public static method of that name with
    // argc parameters, is missing.
    const ScriptMethod* FindMethod(std::string_view className, std::string_view methodName,
                                   size_t argc);

    // A missing class or method has no effect and logs nothing; otherwise as
    // ScriptMethod::Invoke.
    std::optional<ScriptValue> Invoke(std::string_view className, std::string_view methodName,
                                      std::span<const ScriptValue> args = {});

private:
    struct Key {
        std::string_view className;
        std::string_view methodName;
        size_t argc;
    };
    struct StoredKey {
        std::string className;
        std::string methodName;
        size_t argc;
        operator Key() const { return {className, methodName, argc}; }
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const Key& key) const;
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const Key& a, const Key& b) const;
    };

    std::optional<ScriptMethod> Resolve(const Key& key) const;

    std::string name_;
    MonoImage* image_;
    std::unordered_map<StoredKey, std::optional<ScriptMethod>, KeyHash, KeyEqual> methods_;
};

}  // namespace brindle
