#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brindle {

// `brindle-devserver game`: the WebSocket game server on ws (and wss with
// --cert-dir), serving until a signal.
class GameCommand {
public:
    static std::string_view Help();
    // Returns the process exit code. Throws UsageError for bad options.
    static int Run(const std::vector<std::string>& args);
};

}  // namespace brindle
