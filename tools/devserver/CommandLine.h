#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace brindle {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The options of one subcommand: "--name value", "--name=value" or a bare
// "--flag". Options may repeat; Values() returns them in order.
class CommandLine {
public:
    // Throws UsageError for an unknown option or a missing value.
    CommandLine(const std::vector<std::string>& args, const std::set<std::string>& valued,
                const std::set<std::string>& flags);

    bool Has(const std::string& name) const { return values_.count(name) > 0; }
    std::optional<std::string> Value(const std::string& name) const;
    std::vector<std::string> Values(const std::string& name) const;
    // A TCP port; `fallback` when the option is absent.
    unsigned short Port(const std::string& name, unsigned short fallback) const;

private:
    std::multimap<std::string, std::string> values_;
};

}  // namespace brindle
