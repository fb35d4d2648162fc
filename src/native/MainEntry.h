#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scripthost/ScriptValue.h"

namespace brindle {

// How a native manager reaches the script's entry class HotFix_Project.Main:
// a call by method name with its arguments. The scene wires it to the script
// host; a manager without one passes nothing on.
using MainEntry = std::function<void(const std::string& method, const std::vector<ScriptValue>& args)>;

}  // namespace brindle
