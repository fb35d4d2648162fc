#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "FaultRule.h"

namespace brindle {

// The rules in force, one per path, shared by every connection.
class FaultRules {
public:
    // A rule for a path that already has one replaces it and starts counting afresh.
    void Add(FaultRule rule);
    void Clear();

    // The rule that applies to this request of `path`, counting the request
    // against the rule's limit; none once the limit is used up.
    std::optional<FaultRule> Take(std::string_view path);

private:
    struct Entry {
        FaultRule rule;
        unsigned used = 0;
    };

    std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> rules_;
};

}  // namespace brindle
