#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "scripthost/ScriptHandle.h"

namespace brindle {

// One argument to, or result of, a managed call. std::monostate is null (or
// no result from a void method); ScriptHandle is any other managed object.
using ScriptValue =
    std::variant<std::monostate, bool, int32_t, float, double, std::string, ScriptHandle>;

}  // namespace brindle
