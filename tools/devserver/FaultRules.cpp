/*
 * Keeps one fault rule per path behind a mutex and hands out a copy for each matching request
 * until the rule's limit is spent.
 */
#include "FaultRules.h"

namespace brindle {

void FaultRules::Add(FaultRule rule) {
    std::lock_guard lock(mutex_);
    std::string path = rule.path;
    rules_.insert_or_assign(std::move(path), Entry{std::move(rule), 0});
}

void FaultRules::Clear() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

std::optional<FaultRule> FaultRules::Take(std::string_view path) {
    std::lock_guard lock(mutex_);
    auto found = rules_.find(path);
    if (found == rules_.end()) return std::nullopt;
    Entry& entry = found->second;
    // With a limit of 2, requests find used at 0 and 1 and get the rule; the third finds 2 and
    // gets none. A spent rule stays in the map.
    if (entry.rule.limit && entry.used >= *entry.rule.limit) return std::nullopt;
    ++entry.used;
    return entry.rule;
}

}  // namespace brindle
