#pragma once

#include <string>

namespace brindle {

// A double as JSON text in the shortest form that reads back to the same
// value, laid out as JavaScript prints numbers ("0.8", "0.0001", "1e-7",
// "1e+21"), with ".0" kept on whole numbers ("2.0") so a reader keeps them
// floating-point. Not for infinities or NaN, which JSON cannot carry.
class JsonNumber {
public:
    static std::string Format(double value);
    // The same, appended to out.
    static void Append(std::string& out, double value);
};

}  // namespace brindle
