#pragma once

#include <mono/metadata/metadata.h>
#include <mono/metadata/object-forward.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scripthost/ScriptShape.h"
#include "scripthost/ScriptValue.h"

namespace brindle {

// A resolved managed method with its parameter types read once, so that a
// call only checks and converts the arguments and invokes. Every failure of a
// call is logged at error level and answered with no result; the caller goes
// on, whatever the script did.
class ScriptMethod {
public:
    // name is what log lines call the method ("HotFix_Project.Main.Update").
    ScriptMethod(MonoMethod* method, std::string name);

    const std::string& Name() const { return name_; }
    ScriptShape Shape() const;

    // Calls the method on target (nullptr for a static method). No result
    // when the arguments do not fit the parameters, when called off the
    // script main thread, or when the script threw; a void method answers
    // std::monostate.
    std::optional<ScriptValue> Invoke(MonoObject* target, std::span<const ScriptValue> args) const;

    // The managed full name of a type ("System.String").
    static std::string TypeName(MonoType* type);

private:
    bool Refuse(std::span<const ScriptValue> args) const;

    MonoMethod* method_;
    std::string name_;
    std::vector<MonoType*> parameters_;
    MonoType* result_;
};

}  // namespace brindle
