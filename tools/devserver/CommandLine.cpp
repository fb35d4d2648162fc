/*
 * Splits a subcommand's arguments into named values when constructed, and answers lookups from the
 * resulting multimap afterwards. Unknown names and missing values are refused up front, while the
 * form of a port is checked only when Port() is asked for it.
 */
#include "CommandLine.h"

#include <charconv>

namespace brindle {

CommandLine::CommandLine(const std::vector<std::string>& args, const std::set<std::string>& valued,
                         const std::set<std::string>& flags) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) throw UsageError("unexpected argument \"" + arg + "\"");
        // The first '=' splits, so "--root=/a=b" gives the name "root" and the value "/a=b".
        auto equals = arg.find('=');
        std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (flags.count(name) && equals == std::string::npos) {
            values_.emplace(name, "");
        } else if (!valued.count(name)) {
            throw UsageError("unknown option --" + name);
        } else if (equals != std::string::npos) {
            values_.emplace(name, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            // Advancing i consumes the value, which keeps the loop from reading it as an option.
            values_.emplace(name, args[++i]);
        } else {
            throw UsageError("--" + name + " needs a value");
        }
    }
}

std::optional<std::string> CommandLine::Value(const std::string& name) const {
    auto range = values_.equal_range(name);
    if (range.first == range.second) return std::nullopt;
    // Equal keys keep their insertion order in a multimap, so the last one given wins.
    return std::prev(range.second)->second;
}

std::vector<std::string> CommandLine::Values(const std::string& name) const {
    std::vector<std::string> values;
    auto range = values_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) values.push_back(it->second);
    return values;
}

unsigned short CommandLine::Port(const std::string& name, unsigned short fallback) const {
    auto text = Value(name);
    if (!text) return fallback;
    unsigned port = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), port);
    // The whole text must be digits; "80x", "" and 70000 are all refused before the narrowing
    // cast. 0 passes.
    if (ec != std::errc{} || end != text->data() + text->size() || port > 65535) {
        throw UsageError("--" + name + " needs a port number, got \"" + *text + "\"");
    }
    return static_cast<unsigned short>(port);
}

}  // namespace brindle
