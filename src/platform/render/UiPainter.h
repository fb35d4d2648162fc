#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawCommands.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiDrawList.h"

struct SDL_Renderer;

namespace brindle {

class Image;
class Text;

// Turns a UI draw list into draw commands: images as tinted sprites or plain
// colour, texts through TextPainter. A sprite's texture is kept while someone
// besides the painter holds the sprite (a sprite never changes once made).
class UiPainter {
public:
    explicit UiPainter(SDL_Renderer* renderer);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    void Paint(const std::vector<UiDrawItem>& items, float screenWidth, DrawCommands& into);
    // Where the focused field's caret was drawn by the last Paint; none when no
    // field has the focus (or its text was not drawn).
    const std::optional<UiRect>& CaretArea() const { return caretArea_; }
    // A text's size in design units (TextPainter::Measure).
    Vec2 MeasureText(const Text& text, float wrapWidth) { return text_.Measure(text, wrapWidth); }
    // Ends a frame of the screen: text no longer shown is freed.
    void EndFrame() { text_.EndFrame(); }

    // How many sprites have a texture made for them now.
    std::size_t SpriteTextures() const { return sprites_.size(); }

private:
    struct SpriteTexture {
        SpritePtr sprite;  // keeps the key's address from being reused
        DrawTexture texture;
    };

    // Cuts drawing to the item's clip; false when nothing of it can show.
    static bool Clip(const UiDrawItem& item, DrawCommands& into);
    void DrawImage(const Image& image, const UiDrawItem& item, DrawCommands& into);
    void DrawText(const Text& text, const UiDrawItem& item, float scale, DrawCommands& into);
    // None when the sprite's pixels cannot be decoded.
    const DrawTexture* TextureFor(const SpritePtr& sprite);
    void ForgetUnusedSprites();

    SDL_Renderer* renderer_;
    TextPainter text_;
    std::unordered_map<const Sprite*, SpriteTexture> sprites_;
    std::optional<UiRect> caretArea_;
};

}  // namespace brindle
