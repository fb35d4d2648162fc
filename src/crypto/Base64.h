#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace brindle {

// Standard base64 (RFC 4648, '=' padding, whitespace ignored) for pictures in UI bundles.
class Base64 {
public:
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace brindle
