#pragma once

#include <string>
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
    // The key as a URL path below the content URL: "\" becomes "/", and every
    // byte of a segment other than letters, digits and "-._~" is percent-encoded
    // (so spaces, "#", "?", "%" and UTF-8 reach the server as the file's name).
    static std::string UrlPath(std::string_view key);
};

}  // namespace brindle
