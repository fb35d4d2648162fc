#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace brindle {

// A secret text handed to a plug-in (an application secret): the plug-in gets
// the value, the journal only its length.
struct SecretText {
    std::string value;
    bool operator==(const SecretText&) const = default;
};

// One argument of a plug-in call: the bridge carries strings, bools and ints.
using NativeArg = std::variant<std::string, bool, std::int32_t, SecretText>;

}  // namespace brindle
