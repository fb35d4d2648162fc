#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brindle {

// `brindle-devserver content`: parses its options, sets up the content
// server on HTTP (and HTTPS with --cert-dir) and serves until a signal.
class ContentCommand {
public:
    static std::string_view Help();
    // Returns the process exit code. Throws UsageError for bad options.
    static int Run(const std::vector<std::string>& args);
};

}  // namespace brindle
