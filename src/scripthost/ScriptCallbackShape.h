#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scripthost/ScriptShape.h"
#include "scripthost/ScriptType.h"

namespace brindle {

// A catalogued callback shape: an action (no result) or a function (with a
// result) over kinds of value. A managed delegate fits when its Invoke method
// has exactly these parameters and result.
struct ScriptCallbackShape {
    std::vector<ScriptType> parameters;
    std::optional<ScriptType> result;

    bool Fits(const ScriptShape& actual) const;
    // System.Action`2<System.String,System.Int32>, System.Func`1<script object>.
    std::string Name() const;

    bool operator==(const ScriptCallbackShape&) const = default;
};

}  // namespace brindle
