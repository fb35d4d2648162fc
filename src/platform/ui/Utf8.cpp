/*
 * Counts code points by their first bytes, those not of the form 10xxxxxx, without validating the
 * text.
 */
#include "platform/ui/Utf8.h"

#include <algorithm>

namespace brindle {
namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::size_t Utf8::CodePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

std::size_t Utf8::ByteOffset(std::string_view text, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < index; ++seen) {
        // Steps over one first byte and its continuations: in "aéb", index 2 gives offset 3.
        ++at;
        while (at < text.size() && IsContinuation(text[at])) ++at;
    }
    return at;
}

}  // namespace brindle
