/*
 * Turns a text such as "/a:fail=2:delay=50" into a FaultRule, or throws FaultRuleError with a
 * message about the part it could not accept. Parse splits the text at the colons, passes the
 * first part through RequestPath, and feeds the rest in order to ApplyOption, which fills in the
 * rule. A last check refuses a rule that would change nothing.
 */
#include "FaultRule.h"

#include <charconv>
#include <vector>

#include "RequestPath.h"

namespace brindle {
namespace {

// Returns at least one part even for empty text, so Parse may call front() unchecked; "a::b" gives
// "a", "" and "b". The parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

unsigned Number(std::string_view key, std::string_view value) {
    unsigned number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The end check refuses trailing characters, as in "5x"; ec covers a missing digit, a minus
    // sign and values too large for unsigned.
    if (ec != std::errc{} || end != value.data() + value.size() || value.empty()) {
        throw FaultRuleError("fault option " + std::string(key) + " needs a number, got \"" + std::string(value) + "\"");
    }
    return number;
}

void ApplyOption(FaultRule& rule, std::string_view option) {
    auto equals = option.find('=');
    std::string_view key = option.substr(0, equals);
    std::string_view value = equals == std::string_view::npos ? std::string_view{} : option.substr(equals + 1);
    bool hasValue = equals != std::string_view::npos;
    if (key == "corrupt" && !hasValue) {
        rule.corrupt = true;
    } else if (key == "drop" && !hasValue) {
        rule.drop = true;
    } else if (key == "norange" && !hasValue) {
        rule.noRange = true;
    } else if (key == "stall" && !hasValue) {
        rule.stall = true;
    } else if (key == "endless" && !hasValue) {
        rule.endless = true;
    } else if (key == "redirect") {
        if (value != "http" && value != "https") throw FaultRuleError("fault redirect must be http or https");
        rule.redirect = std::string(value);
    } else if (key == "fail" || key == "times") {
        if (rule.limit) throw FaultRuleError("fault rule gives fail/times twice");
        rule.limit = Number(key, value);
        // Fills in 500 only when no status came first. A later status overwrites it, so
        // fail=3:status=503 and status=503:fail=3 mean the same.
        if (key == "fail" && !rule.status) rule.status = 500;
    } else if (key == "status") {
        unsigned status = Number(key, value);
        if (status < 200 || status > 599) throw FaultRuleError("fault status must be 200-599");
        rule.status = status;
    } else if (key == "delay") {
        rule.delay = std::chrono::milliseconds(Number(key, value));
    } else {
        throw FaultRuleError("unknown fault option \"" + std::string(option) + "\"");
    }
}

}  // namespace

FaultRule FaultRule::Parse(std::string_view text) {
    auto parts = Split(text, ':');
    auto path = RequestPath::Parse(parts.front());
    if (!path) throw FaultRuleError("fault rule needs a path starting with /: \"" + std::string(text) + "\"");
    FaultRule rule;
    rule.path = path->Text();
    for (std::size_t i = 1; i < parts.size(); ++i) ApplyOption(rule, parts[i]);
    // A limit is not an effect in itself: "/a:times=3" alone is refused, and so is "/a:delay=0".
    if (!rule.status && !rule.corrupt && !rule.drop && !rule.noRange && rule.delay.count() == 0 && !rule.stall && !rule.endless &&
        !rule.redirect) {
        throw FaultRuleError("fault rule has no effect: \"" + std::string(text) + "\"");
    }
    return rule;
}

}  // namespace brindle
