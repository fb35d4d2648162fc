/*
 * Builds a Sprite from PNG bytes by reading the header alone, without decoding the pixels.
 */
#include "platform/ui/Sprite.h"

#include <array>
#include <cstring>

namespace brindle {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

int BigEndian32(const std::uint8_t* bytes) {
    // Each byte is widened before shifting, so the top one cannot overflow an int. A size with its
    // highest bit set comes out negative, which FromPng refuses.
    return static_cast<int>((std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                            (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]});
}

}  // namespace

std::optional<Sprite> Sprite::FromPng(std::string name, std::vector<std::uint8_t> bytes) {
    // Signature, then the IHDR chunk: length (4), "IHDR" (4), width (4), height (4).
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kPngSignature.data(), kPngSignature.size()) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    Sprite sprite;
    sprite.name = std::move(name);
    // Offset 16 is the 8-byte signature plus the chunk's 4-byte length and 4-byte name.
    sprite.width = BigEndian32(bytes.data() + 16);
    sprite.height = BigEndian32(bytes.data() + 20);
    if (sprite.width <= 0 || sprite.height <= 0) return std::nullopt;
    sprite.png = std::move(bytes);
    return sprite;
}

}  // namespace brindle
