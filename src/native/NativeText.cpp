/*
 * Cuts native answers into fields and fills numbered text patterns, in static helpers that keep no
 * state.
 */
#include "native/NativeText.h"

namespace brindle {

std::vector<std::string> NativeText::Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // With "a|b|" and "|" the fields are "a", "b" and "", the last one coming from the push after
    // the loop.
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        fields.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    fields.emplace_back(text.substr(start));
    return fields;
}

// One pass over the pattern, so an argument that itself holds "{1}" stays as it is.
std::string NativeText::Format(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        std::size_t close = pattern.find('}', i);
        // The brace must close exactly two places on, so only one-digit marks count: given two
        // arguments, "{1}" is replaced, while "{2}" and "{10}" are copied as they stand.
        if (pattern[i] == '{' && close == i + 2 && pattern[i + 1] >= '0' && pattern[i + 1] <= '9' &&
            static_cast<std::size_t>(pattern[i + 1] - '0') < args.size()) {
            out += args[static_cast<std::size_t>(pattern[i + 1] - '0')];
            i = close;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace brindle
