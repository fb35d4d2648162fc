#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/PixelAllocator.h"
#include "platform/ui/UiTypes.h"

namespace brindle {

enum class TextureFormat { RGB24, RGBA32 };

// A whole-pixel rectangle on a render target; origin top-left, y down.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// A picture in memory, rows top to bottom, 8 bits per channel. Captures and
// decoded files land here; nothing uploads it, so pixel changes need no Apply.
class Texture2D {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    int BytesPerPixel() const { return format_ == TextureFormat::RGB24 ? 3 : 4; }
    std::span<const std::uint8_t> Pixels() const { return pixels_; }
    std::span<std::uint8_t> Pixels() { return pixels_; }

    // RGB24 pixels read back with alpha 255.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);

    // Copies `source` from the active read source (RenderTexture::active, or
    // the screen) to (destX, destY); parts outside either picture are skipped.
    void ReadPixels(PixelRect source, int destX, int destY);
    // Copies rows of 32-bit RGBA pixels (pitch in bytes) the same way.
    void CopyFromRgba(const std::uint8_t* rgba, int pitch, PixelRect source, int destX, int destY);

    // Encoded with the image codec; see ImageCodec.
    std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;
    std::vector<std::uint8_t> EncodeToPNG() const;

private:
    int width_;
    int height_;
    TextureFormat format_;
    std::vector<std::uint8_t, PixelAllocator<std::uint8_t>> pixels_;
};

}  // namespace brindle
