#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brindle {

class FaultRuleError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// What to do to the requests of one exact path, written on the command line
// or posted to the control endpoint as "PATH:option:option...":
//   fail=N      answer the first N requests with `status` (500 unless given)
//   status=S    answer with S (every request unless limited)
//   times=N     apply the rule to the first N requests only
//   corrupt     flip every byte of the body (same length, different content)
//   drop        close the connection after half of the body (half of the range asked for)
//   norange     serve the whole file, as a server without range support does
//   delay=MS    wait before answering
//   stall       send the headers, then nothing (the connection stays open)
//   endless     a body that never ends (chunked)
//   redirect=S  answer 302 to the same path on this server's S ("http" or "https") port
// The path is compared with the decoded request path, repeated slashes collapsed.
struct FaultRule {
    std::string path;
    std::optional<unsigned> status;
    std::optional<unsigned> limit;
    bool corrupt = false;
    bool drop = false;
    bool noRange = false;
    std::chrono::milliseconds delay{0};
    bool stall = false;
    bool endless = false;
    std::optional<std::string> redirect;

    static FaultRule Parse(std::string_view text);
};

}  // namespace brindle
