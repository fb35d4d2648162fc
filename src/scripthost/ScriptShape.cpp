/*
 * Builds a delegate's generic name from a shape, counting a non-void result as the last type
 * argument.
 */
#include "scripthost/ScriptShape.h"

namespace brindle {

std::string ScriptShape::Name() const {
    std::vector<std::string> arguments = parameters;
    const bool action = result == "System.Void";
    if (!action) {
        arguments.push_back(result);
    }
    std::string name = action ? "System.Action" : "System.Func";
    // Only a void shape without parameters gets here, and plain System.Action has no arity.
    if (arguments.empty()) {
        return name;
    }
    name += "`" + std::to_string(arguments.size()) + "<";
    for (size_t i = 0; i < arguments.size(); ++i) {
        name += (i ? "," : "") + arguments[i];
    }
    return name + ">";
}

}  // namespace brindle
