/*
 * Turns encoded image bytes into shared, immutable textures and builds sprites that cover a whole
 * texture.
 */
#include "assets/TextureLoader.h"

#include "platform/render/ImageCodec.h"

namespace brindle {

TexturePtr TextureLoader::Decode(std::span<const std::uint8_t> bytes) {
    auto image = ImageCodec::Decode(bytes);
    return image ? std::make_shared<const Texture2D>(std::move(*image)) : nullptr;
}

SpritePtr TextureLoader::WholeSprite(std::string name, TexturePtr texture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->width = texture->Width();
    sprite->height = texture->Height();
    // Moved last, because the size is read through this same pointer, which must not be null.
    sprite->texture = std::move(texture);
    return sprite;
}

}  // namespace brindle
