#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace brindle {

// A stored value; its alternative is the key's type.
using PrefsValue = std::variant<std::string, std::int32_t, float>;

// Every key of a store with its value, looked up by string_view.
using PrefsRows = std::map<std::string, PrefsValue, std::less<>>;

}  // namespace brindle
