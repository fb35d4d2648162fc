/*
 * Turns a double into JSON text by taking the shortest round-trip digits from std::to_chars and
 * laying them out again. The digits and the decimal exponent are separated first, then the
 * position of the decimal point picks one of four layouts.
 */
#include "platform/json/JsonNumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace brindle {
namespace {

void AppendInteger(std::string& out, int value) {
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

std::string JsonNumber::Format(double value) {
    std::string text;
    Append(text, value);
    return text;
}

void JsonNumber::Append(std::string& out, double value) {
    // signbit also catches negative zero, which a comparison with 0 would miss, so -0.0 is written
    // "-0.0".
    if (std::signbit(value)) out += '-';
    if (value == 0) {
        out += "0.0";
        return;
    }
    // The shortest round-trip digits d1d2d3... and the decimal exponent of
    // the first one: value = 0.d1d2d3... * 10^n.
    char buffer[32];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific).ptr;
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = scientific.find('e');
    char digitBuffer[32];
    std::size_t k = 0;
    for (char c : scientific.substr(0, e)) {
        if (c != '.') digitBuffer[k++] = c;
    }
    const std::string_view digits(digitBuffer, k);
    // The exponent always has its sign: "e+21", "e-07".
    int exponent = 0;
    std::from_chars(buffer + e + 2, end, exponent);
    // For 1500 the text is "1.5e+03": digits "15", length 2, n = 4, so two zeros are added to give
    // "1500.0".
    const int n = (scientific[e + 1] == '-' ? -exponent : exponent) + 1;
    const int length = static_cast<int>(k);
    if (length <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - length), '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        // 0.05 has digit "5" and n = -1, so one zero follows the point.
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        // The printed exponent counts from after the first digit, hence n - 1: 1e-7 has n = -6 and
        // gives "e-7".
        out += n - 1 >= 0 ? "e+" : "e-";
        AppendInteger(out, std::abs(n - 1));
    }
}

}  // namespace brindle
