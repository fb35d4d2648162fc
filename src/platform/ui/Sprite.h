#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brindle {

// A picture for Image components: the encoded PNG bytes as they came from a
// bundle, with the pixel size read from the PNG header. Decoding is the
// renderer's (it may cache by Sprite address: sprites never change).
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> png;

    // nullopt when the bytes are not a PNG file.
    static std::optional<Sprite> FromPng(std::string name, std::vector<std::uint8_t> bytes);
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace brindle
