#include "platform/render/UiPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/log/Log.h"
#include "platform/render/Geometry.h"
#include "platform/render/ImageCodec.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace brindle {

namespace {

// Whether every pixel is fully opaque: such a sprite is drawn without blending.
bool Opaque(const Texture2D& pixels) {
    const std::span<const std::uint8_t> bytes = pixels.Pixels();
    for (std::size_t alpha = 3; alpha < bytes.size(); alpha += 4) {
        if (bytes[alpha] != 255) return false;
    }
    return true;
}

}  // namespace

UiPainter::UiPainter(SDL_Renderer* renderer) : renderer_(renderer), text_(renderer) {}

UiPainter::~UiPainter() {
    for (auto& [key, entry] : sprites_) {
        if (entry.texture.texture) SDL_DestroyTexture(entry.texture.texture);
    }
}

void UiPainter::Paint(const std::vector<UiDrawItem>& items, float screenWidth, DrawCommands& into) {
    ForgetUnusedSprites();
    float scale = UiLayout::CanvasScale(screenWidth);
    caretArea_.reset();
    for (const UiDrawItem& item : items) {
        if (!Clip(item, into)) continue;
        if (auto* image = dynamic_cast<const Image*>(item.graphic)) {
            DrawImage(*image, item, into);
        } else if (auto* text = dynamic_cast<const Text*>(item.graphic)) {
            DrawText(*text, item, scale, into);
        }
    }
    into.SetClip(std::nullopt);
}

bool UiPainter::Clip(const UiDrawItem& item, DrawCommands& into) {
    if (!item.clip) {
        into.SetClip(std::nullopt);
        return true;
    }
    // Whole pixels whose centres lie inside the clip.
    const int left = static_cast<int>(std::lround(item.clip->x)), top = static_cast<int>(std::lround(item.clip->y));
    const int right = static_cast<int>(std::lround(item.clip->x + item.clip->width));
    const int bottom = static_cast<int>(std::lround(item.clip->y + item.clip->height));
    if (right <= left || bottom <= top) return false;  // SDL would take an empty clip for none
    into.SetClip(SDL_Rect{left, top, right - left, bottom - top});
    return true;
}

// The focused input field's text gets its selection under it and its caret
// over it, after the pointer's presses and drags on it found their characters.
void UiPainter::DrawText(const Text& text, const UiDrawItem& item, float scale, DrawCommands& into) {
    InputField* field = InputField::Focused();
    if (!field || field->textComponent != item.node) {
        text_.Draw(text, item, scale, into);
        return;
    }
    field->PlacePointer([&](Vec2 point) { return text_.IndexAt(text, item, scale, point); });
    const TextEditView view = field->EditView();
    text_.DrawSelection(text, item, scale, view, into);
    text_.Draw(text, item, scale, into);
    caretArea_ = text_.DrawCaret(text, item, scale, view, into);
}

// A sprite only this cache still holds can never be drawn again: its texture
// goes, so a game that keeps making sprites (an animation's frames loaded
// again each time it plays) does not grow without end.
void UiPainter::ForgetUnusedSprites() {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.sprite.use_count() > 1) {
            ++it;
            continue;
        }
        if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
        it = sprites_.erase(it);
    }
}

const DrawTexture* UiPainter::TextureFor(const SpritePtr& sprite) {
    auto [it, added] = sprites_.try_emplace(sprite.get(), SpriteTexture{sprite, {}});
    if (!added) return it->second.texture.texture ? &it->second.texture : nullptr;
    std::optional<Texture2D> decoded;
    const Texture2D* pixels = sprite->texture.get();
    if (!pixels && (decoded = ImageCodec::Decode(sprite->png))) pixels = &*decoded;
    if (!pixels || pixels->Format() != TextureFormat::RGBA32) {
        Log::Warning("sprite not decoded: " + sprite->name);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             pixels->Width(), pixels->Height());
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels->Pixels().data(), pixels->Width() * 4);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    it->second.texture = {texture, DrawTexture::NewId(), Opaque(*pixels)};
    return &it->second.texture;
}

void UiPainter::DrawImage(const Image& image, const UiDrawItem& item, DrawCommands& into) {
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    UiRect r = item.screenRect;
    r.width *= fill;
    const Color c = item.Tint();
    if (c.a == 0 || r.width <= 0 || r.height <= 0) return;
    const DrawTexture* texture = image.sprite ? TextureFor(image.sprite) : nullptr;
    if (image.sprite && !texture) return;
    const DrawTexture plain;
    SDL_FRect to{r.x, r.y, r.width, r.height};
    if (item.rotation != 0) {
        // Turned quads go through the triangle path, plain colour or sprite alike.
        const SDL_FPoint uv[4] = {{0, 0}, {fill, 0}, {fill, 1}, {0, 1}};
        const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
        SDL_Vertex vertices[4];
        for (int i = 0; i < 4; ++i) vertices[i] = Geometry::Vertex(Geometry::Rotate(corners[i], item.pivot, item.rotation), c, uv[i]);
        into.Quad(texture ? *texture : plain, vertices);
        return;
    }
    if (!texture) {
        into.Fill(to, c);
        return;
    }
    if (fill >= 1) {
        into.Copy(*texture, std::nullopt, to, c);
        return;
    }
    int width = 0, height = 0;
    SDL_QueryTexture(texture->texture, nullptr, nullptr, &width, &height);
    into.Copy(*texture, SDL_Rect{0, 0, std::max(1, static_cast<int>(static_cast<float>(width) * fill)), height}, to, c);
}

}  // namespace brindle
