#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

namespace brindle {

// Hex digests of files, bytes, streams and text: SHA-1 names the content in
// manifests, MD5 (the "2" forms) names cache files and reward check values.
// Digest text is two lower-case hex digits per byte, in byte order.
class UtilsHash {
public:
    UtilsHash() = delete;

    // SHA-1 of the file's bytes; "" when the file does not exist. Read
    // errors of an existing file throw.
    static std::string GetHashCode(const std::filesystem::path& path);
    static std::string Get(std::span<const std::uint8_t> data);
    // SHA-1 from the stream's current position to its end; the stream is closed afterwards.
    static std::string Get(std::ifstream& fs);
    // SHA-1 of the UTF-8 bytes of s.
    static std::string Get(std::string_view s);

    // MD5 counterparts.
    static std::string GetHashCode2(const std::filesystem::path& path);
    static std::string Get2(std::span<const std::uint8_t> data);
    static std::string Get2(std::string_view s);

    // An empty span (also the absent array) gives "".
    static std::string ToHexString(std::span<const std::uint8_t> bytes);
};

}  // namespace brindle
