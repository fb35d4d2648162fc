#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brindle {

class Texture2D;

// A picture for Image components: either the encoded PNG bytes as they came
// from a bundle, with the pixel size read from the PNG header, or the whole of
// a decoded texture that others may share. Decoding PNG bytes is the
// renderer's (it may cache by Sprite address: sprites never change).
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> png;
    std::shared_ptr<const Texture2D> texture;
    // The point that stays put when the sprite is placed or turned, in parts of its size.
    float pivotX = 0.5f;
    float pivotY = 0.5f;

    // nullopt when the bytes are not a PNG file.
    static std::optional<Sprite> FromPng(std::string name, std::vector<std::uint8_t> bytes);
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace brindle
