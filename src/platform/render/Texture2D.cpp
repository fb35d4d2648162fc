/*
 * Keeps a picture as one tightly packed byte array and moves pixels in and out of it. Rows have no
 * padding, so a pixel is found at (y * width + x) times the bytes per pixel. Captures come in
 * through the current renderer, 32-bit rows through a clipped copy that drops alpha for RGB24, and
 * encoding is left to ImageCodec.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <stdexcept>

#include "platform/render/ImageCodec.h"
#include "platform/render/SceneRenderer.h"

namespace brindle {

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format) {
    // Black: the allocator's memory comes zeroed.
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * BytesPerPixel());
}

Color Texture2D::GetPixel(int x, int y) const {
    // In an RGB24 picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 3 = 27; at() throws
    // std::out_of_range when that start lies past the array.
    const std::uint8_t* p = &pixels_.at((static_cast<std::size_t>(y) * width_ + x) * BytesPerPixel());
    return {p[0], p[1], p[2], format_ == TextureFormat::RGB24 ? std::uint8_t{255} : p[3]};
}

void Texture2D::SetPixel(int x, int y, Color color) {
    std::uint8_t* p = &pixels_.at((static_cast<std::size_t>(y) * width_ + x) * BytesPerPixel());
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    // RGB24 has no fourth byte: p[3] would be the next pixel's red.
    if (format_ == TextureFormat::RGBA32) p[3] = color.a;
}

void Texture2D::ReadPixels(PixelRect source, int destX, int destY) {
    SceneRenderer* renderer = SceneRenderer::Current();
    if (!renderer) throw std::logic_error("Texture2D::ReadPixels: no renderer attached to the engine");
    renderer->ReadActive(*this, source, destX, destY);
}

void Texture2D::CopyFromRgba(const std::uint8_t* rgba, int pitch, PixelRect source, int destX, int destY) {
    // Clip against the destination; the caller has clipped against the source.
    int skipX = std::max(0, -destX), skipY = std::max(0, -destY);
    // With destX -3, a source 10 wide and a picture 8 wide, skipX is 3 and min(7, 8) = 7 columns
    // are copied to column 0 onwards.
    int columns = std::min(source.width - skipX, width_ - (destX + skipX));
    int rows = std::min(source.height - skipY, height_ - (destY + skipY));
    // Leaves before a negative count could be cast to a huge std::size_t below.
    if (columns <= 0 || rows <= 0) return;
    int bpp = BytesPerPixel();
    for (int row = 0; row < rows; ++row) {
        // The source steps by its own pitch and 4 bytes a pixel, whatever this picture's format,
        // and skips the same columns and rows as the destination.
        const std::uint8_t* from = rgba + static_cast<std::size_t>(source.y + skipY + row) * pitch +
                                   static_cast<std::size_t>(source.x + skipX) * 4;
        std::uint8_t* to =
            &pixels_[(static_cast<std::size_t>(destY + skipY + row) * width_ + destX + skipX) * bpp];
        if (bpp == 4) {
            std::copy_n(from, static_cast<std::size_t>(columns) * 4, to);
            continue;
        }
        for (int column = 0; column < columns; ++column, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const { return ImageCodec::EncodeJpeg(*this, quality); }

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const { return ImageCodec::EncodePng(*this); }

}  // namespace brindle
