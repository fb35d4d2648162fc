#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/render/Texture2D.h"

namespace brindle {

// PNG and JPEG files to and from pictures in memory (SDL_image).
class ImageCodec {
public:
    // A PNG or JPEG file as RGBA32 pixels; nullopt for anything else or damaged data.
    static std::optional<Texture2D> Decode(std::span<const std::uint8_t> bytes);
    // quality 0-100. Throws std::runtime_error when the encoder fails.
    static std::vector<std::uint8_t> EncodeJpeg(const Texture2D& image, int quality);
    static std::vector<std::uint8_t> EncodePng(const Texture2D& image);
};

}  // namespace brindle
