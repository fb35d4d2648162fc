#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "scripthost/ScriptValue.h"

namespace brindle {

// The script classes built into the shell, by full name, for the development
// mode: the host calls these instead of a downloaded assembly. A class
// registers its public static methods by name; a call to a class or method
// that is not registered has no effect.
class ScriptClassRegistry {
public:
    using Method = std::function<void(std::span<const ScriptValue> args)>;

    static ScriptClassRegistry& Instance();

    // Replaces an earlier method of the same class and name.
    void Add(const std::string& className, const std::string& methodName, Method method);
    // False when the class or method is not registered.
    bool Invoke(std::string_view className, std::string_view methodName,
                std::span<const ScriptValue> args) const;
    bool Has(std::string_view className, std::string_view methodName) const;

private:
    const Method* Find(std::string_view className, std::string_view methodName) const;

    std::unordered_map<std::string, std::unordered_map<std::string, Method>> classes_;
};

}  // namespace brindle
