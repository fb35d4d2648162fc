/*
 * Converts between PNG or JPEG bytes and Texture2D pictures. Encoding wraps the picture's pixels
 * in a surface without copying and lets SDL_image write to a stream that grows a byte vector.
 * Decoding goes through SDL surfaces to RGBA32 and copies the pixels into a new picture.
 */
#include "platform/render/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/render/SdlLibraries.h"

namespace brindle {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A surface that borrows the picture's pixels; valid while the picture lives.
SurfacePtr Borrow(const Texture2D& image) {
    // Every format other than RGB24 is taken as four bytes in the order R, G, B, A.
    Uint32 format = image.Format() == TextureFormat::RGB24 ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32;
    auto* pixels = const_cast<std::uint8_t*>(image.Pixels().data());
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels, image.Width(), image.Height(),
                                                          image.BytesPerPixel() * 8,
                                                          image.Width() * image.BytesPerPixel(), format));
    if (!surface) throw std::runtime_error(std::string("SDL_CreateRGBSurfaceWithFormatFrom: ") + SDL_GetError());
    return surface;
}

// An output stream that appends to a byte vector (SDL_RWFromMem cannot grow).
size_t AppendWrite(SDL_RWops* context, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context->hidden.unknown.data1);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    // SDL expects the number of items written, not of bytes.
    return count;
}

// Writes only append, so the size is also the current position, which AppendSeek relies on.
Sint64 AppendSize(SDL_RWops* context) {
    return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(context->hidden.unknown.data1)->size());
}

Sint64 AppendSeek(SDL_RWops* context, Sint64 offset, int whence) {
    // Encoders only ask where they are.
    return whence == RW_SEEK_CUR && offset == 0 ? AppendSize(context) : -1;
}

int AppendClose(SDL_RWops* context) {
    // Frees the stream alone; the vector belongs to Encode.
    SDL_FreeRW(context);
    return 0;
}

std::vector<std::uint8_t> Encode(const Texture2D& image, int (*save)(SDL_Surface*, SDL_RWops*, int, int), int quality) {
    SdlLibraries::Init();
    SurfacePtr surface = Borrow(image);
    std::vector<std::uint8_t> bytes;
    SDL_RWops* out = SDL_AllocRW();
    if (!out) throw std::runtime_error(std::string("SDL_AllocRW: ") + SDL_GetError());
    out->size = AppendSize;
    out->seek = AppendSeek;
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = AppendWrite;
    out->close = AppendClose;
    out->hidden.unknown.data1 = &bytes;
    // The 1 makes the encoder close the stream, which frees it through AppendClose, so `out` must
    // not be used afterwards.
    int failed = save(surface.get(), out, 1, quality);
    // Success without any output counts as a failure too.
    if (failed != 0 || bytes.empty()) throw std::runtime_error(std::string("image encoding: ") + SDL_GetError());
    return bytes;
}

int SaveJpeg(SDL_Surface* surface, SDL_RWops* out, int freeDst, int quality) {
    return IMG_SaveJPG_RW(surface, out, freeDst, quality);
}

// Takes a quality it ignores, so that it fits the function pointer Encode expects.
int SavePng(SDL_Surface* surface, SDL_RWops* out, int freeDst, int) { return IMG_SavePNG_RW(surface, out, freeDst); }

}  // namespace

std::optional<Texture2D> ImageCodec::Decode(std::span<const std::uint8_t> bytes) {
    SdlLibraries::Init();
    if (bytes.empty()) return std::nullopt;
    // The stream reads the caller's bytes in place, so they must outlive it.
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!in) return std::nullopt;
    // Only the two formats we ship; SDL_image would otherwise sniff a dozen more.
    SurfacePtr loaded(IMG_isPNG(in) ? IMG_LoadPNG_RW(in) : IMG_isJPG(in) ? IMG_LoadJPG_RW(in) : nullptr);
    // These loaders leave the stream open, so it is closed here whether or not loading worked.
    SDL_RWclose(in);
    if (!loaded) return std::nullopt;
    // Palette, grey and RGB files all become one format, which the copy below needs.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return std::nullopt;
    Texture2D image(rgba->w, rgba->h, TextureFormat::RGBA32);
    // The surface's own pitch is passed because its rows may be longer than width times 4.
    image.CopyFromRgba(static_cast<const std::uint8_t*>(rgba->pixels), rgba->pitch, {0, 0, rgba->w, rgba->h}, 0, 0);
    return image;
}

std::vector<std::uint8_t> ImageCodec::EncodeJpeg(const Texture2D& image, int quality) {
    return Encode(image, SaveJpeg, quality);
}

std::vector<std::uint8_t> ImageCodec::EncodePng(const Texture2D& image) { return Encode(image, SavePng, 0); }

}  // namespace brindle
