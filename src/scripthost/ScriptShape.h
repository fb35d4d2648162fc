#pragma once

#include <string>
#include <vector>

namespace brindle {

// The shape of a callable: its parameter types and result type, by full
// managed name ("System.String", "HotFix_Project.Item").
struct ScriptShape {
    std::vector<std::string> parameters;
    std::string result = "System.Void";

    // The generic delegate of this shape, arity included:
    // System.Action`3<System.String,System.Double,System.Boolean>, or
    // System.Func`2<System.String,System.Boolean> for one with a result.
    std::string Name() const;

    bool operator==(const ScriptShape&) const = default;
};

}  // namespace brindle
