/*
 * Vets manifest keys as relative paths by walking their segments, and rewrites keys byte by byte
 * as URL paths.
 */
#include "hotfix/ContentKey.h"

namespace brindle {

bool ContentKey::IsSafe(std::string_view key) {
    if (key.empty() || key.find('\0') != std::string_view::npos) return false;
    if (key.size() >= 2 && key[1] == ':') return false;
    std::size_t start = 0;
    while (true) {
        std::size_t end = key.find_first_of("/\\", start);
        std::string_view segment = key.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The last segment is tested too: "a/" leaves an empty one after the slash and is refused,
        // as is "a//b".
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::string ContentKey::UrlPath(std::string_view key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url;
    url.reserve(key.size());
    for (char c : key) {
        // char may be signed, and a negative value would break the shift and index below. A space,
        // 0x20, becomes "%20" from 0x20 >> 4 = 2 and 0x20 & 0xF = 0.
        auto byte = static_cast<unsigned char>(c);
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (c == '/' || c == '\\') {
            url += '/';
        } else if (unreserved) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0xF];
        }
    }
    return url;
}

}  // namespace brindle
