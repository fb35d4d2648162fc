#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <variant>

namespace brindle {

// A stored value; its alternative is the key's type.
using PrefsValue = std::variant<std::string, std::int32_t, float>;

// The alternatives' indices: the store's files record a value's type as these.
inline constexpr std::size_t kPrefsString = 0;
inline constexpr std::size_t kPrefsInt = 1;
inline constexpr std::size_t kPrefsFloat = 2;
static_assert(std::is_same_v<std::variant_alternative_t<kPrefsString, PrefsValue>, std::string>);
static_assert(std::is_same_v<std::variant_alternative_t<kPrefsInt, PrefsValue>, std::int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<kPrefsFloat, PrefsValue>, float>);

// Every key of a store with its value, looked up by string_view.
using PrefsRows = std::map<std::string, PrefsValue, std::less<>>;

}  // namespace brindle
