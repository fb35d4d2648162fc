#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

class Base62Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bytes as one big-endian unsigned number written in digits and Latin letters.
// Each leading zero byte is kept as one leading "0" digit, so every byte
// sequence survives a round trip.
class Base62 {
public:
    static constexpr std::string_view Digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

    static std::string Encode(std::span<const std::uint8_t> data);
    // Throws Base62Error "Invalid character '{0}' in Base62 string." for a
    // character outside Digits.
    static std::vector<std::uint8_t> Decode(std::string_view text);

private:
    static constexpr std::int8_t NoValue = -1;
    static constexpr std::array<std::int8_t, 256> CharToValueMap = [] {
        std::array<std::int8_t, 256> map{};
        map.fill(NoValue);
        for (std::size_t v = 0; v < Digits.size(); ++v) map[static_cast<unsigned char>(Digits[v])] = static_cast<std::int8_t>(v);
        return map;
    }();

    static void CheckCharacters(std::string_view text);
};

}  // namespace brindle
