#include "platform/json/JsonNumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace brindle {
namespace {

// The shortest round-trip digits and the decimal exponent of the first one:
// value = 0.d1d2d3... * 10^point.
struct Decimal {
    std::string digits;
    int point = 0;
};

Decimal Shortest(double magnitude) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    Decimal decimal;
    for (char c : text.substr(0, e)) {
        if (c != '.') decimal.digits += c;
    }
    decimal.point = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    return decimal;
}

}  // namespace

std::string JsonNumber::Format(double value) {
    std::string text = std::signbit(value) ? "-" : "";
    const Decimal d = Shortest(std::fabs(value));
    const int k = static_cast<int>(d.digits.size());
    const int n = d.point;
    if (value == 0) {
        text += "0.0";
    } else if (k <= n && n <= 21) {
        text += d.digits + std::string(static_cast<std::size_t>(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        text += d.digits.substr(0, static_cast<std::size_t>(n)) + "." + d.digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-n), '0') + d.digits;
    } else {
        text += d.digits.substr(0, 1);
        if (k > 1) text += "." + d.digits.substr(1);
        text += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
    }
    return text;
}

}  // namespace brindle
