#pragma once

#include <cstddef>
#include <string_view>

namespace brindle {

// Counting in UTF-8 text by code points, as texts and input fields do.
class Utf8 {
public:
    static std::size_t CodePoints(std::string_view text);
    // The byte offset of code point `index` (the text's size when past its end).
    static std::size_t ByteOffset(std::string_view text, std::size_t index);
};

}  // namespace brindle
