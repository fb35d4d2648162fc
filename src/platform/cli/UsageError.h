#pragma once

#include <stdexcept>

namespace brindle {

// A command line that parsed but cannot be used (a missing folder, a malformed
// value pair): the program names the problem on stderr and exits with
// CommandLine::kUsageStatus, as for a line that did not parse.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace brindle
