#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brindle {

// The field marks of native answers and the few text helpers the managers share.
class NativeText {
public:
    static constexpr std::string_view SplitMark = ",|split|,";
    static constexpr std::string_view Bar = "|";

    // Every field between separators; an empty text is one empty field.
    static std::vector<std::string> Split(std::string_view text, std::string_view separator);
    static const char* Bool(bool value) { return value ? "True" : "False"; }
    // "{0}", "{1}", ... replaced by the arguments in order.
    static std::string Format(std::string_view pattern, const std::vector<std::string>& args);
};

}  // namespace brindle
