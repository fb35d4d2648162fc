#pragma once

#include <string>
#include <string_view>

namespace brindle {

// The frame body of a caller's request written straight from the request's
// text, without building it as a JSON tree: the same bytes as parsing the
// text and writing the body from the parsed object. Done only for text in
// the plain form that parsing and writing back keeps byte for byte: ASCII
// strings with no escapes but \" \\ \b \f \n \r \t, integers of up to 18
// digits, decimals of up to 15 digits without an exponent in their shortest
// form, no repeated key, little nesting (spaces between tokens are fine).
// Any other text, valid or not, is left to the parser.
class ConnRequestText {
public:
    // Appends {"isreconnect":false,"cmd":M,"body":{"action":A,"data":{...}}
    // (the body closed, the frame not) for the request `text`, or answers
    // false with `out` unchanged.
    static bool AppendConfig(std::string_view text, std::string& out);
};

}  // namespace brindle
