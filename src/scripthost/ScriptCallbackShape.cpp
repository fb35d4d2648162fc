/*
 * Compares a callback shape with a managed delegate's signature and builds its display name by
 * filling in a ScriptShape.
 */
#include "scripthost/ScriptCallbackShape.h"

namespace brindle {

bool ScriptCallbackShape::Fits(const ScriptShape& actual) const {
    if (actual.parameters.size() != parameters.size()) {
        return false;
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (!brindle::Fits(parameters[i], actual.parameters[i])) {
            return false;
        }
    }
    // With no result expected, only "System.Void" passes, so a delegate that returns a value never
    // fits an action.
    return result ? brindle::Fits(*result, actual.result) : actual.result == "System.Void";
}

std::string ScriptCallbackShape::Name() const {
    ScriptShape named;
    for (ScriptType parameter : parameters) {
        named.parameters.push_back(DisplayName(parameter));
    }
    if (result) {
        named.result = DisplayName(*result);
    }
    return named.Name();
}

}  // namespace brindle
