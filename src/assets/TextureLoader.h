#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/render/Texture2D.h"
#include "platform/ui/Sprite.h"

namespace brindle {

using TexturePtr = std::shared_ptr<const Texture2D>;

// Image files into shared textures, and sprites over them.
class TextureLoader {
public:
    // A PNG or JPEG file; none when the decoder rejects the bytes.
    static TexturePtr Decode(std::span<const std::uint8_t> bytes);
    // The whole texture, pivot at its centre.
    static SpritePtr WholeSprite(std::string name, TexturePtr texture);
};

}  // namespace brindle
