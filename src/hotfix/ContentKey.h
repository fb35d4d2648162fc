#pragma once

#include <string_view>

namespace brindle {

// A manifest key names a file below a content root. Keys come from the
// network, so one that could reach outside the root (absolute, a ".." or "."
// segment, an empty segment, a drive prefix or a NUL) is never used as a path.
class ContentKey {
public:
    ContentKey() = delete;

    // "/" and "\" both separate segments: the key is used unchanged as a local path.
    static bool IsSafe(std::string_view key);
};

}  // namespace brindle
