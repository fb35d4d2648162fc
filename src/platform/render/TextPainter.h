#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/UiDrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace brindle {

class Text;

// Draws Text components with SDL_ttf: the string wrapped at the rectangle's
// width (at spaces when a line has one, else between characters, which suits
// Chinese), aligned as asked, tinted by the text colour. Rendered lines are
// kept while they are drawn every frame, so a still screen costs only copies.
class TextPainter {
public:
    explicit TextPainter(SDL_Renderer* renderer);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // scale: screen pixels per design unit.
    void Draw(const Text& text, const UiDrawItem& item, float scale);
    // Frees the rendered lines that were not drawn since the last call.
    void EndFrame();

private:
    struct Line {
        std::string text;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    struct Block {
        std::vector<Line> lines;
        int lineSkip = 0;
        std::uint64_t usedInFrame = 0;
    };
    using BlockKey = std::tuple<std::string, int, std::string, int>;  // font, pixels, text, wrap width

    TTF_Font* FontFor(const std::string& path, int pixelSize);
    Block& BlockFor(const Text& text, int pixelSize, int wrapWidth);
    std::vector<std::string> Wrap(TTF_Font* font, const std::string& text, int wrapWidth) const;
    void DrawLines(const Text& text, const Block& block, const UiDrawItem& item);
    void DrawGlyphQuads(const Text& text, const Block& block, TTF_Font* font, const UiDrawItem& item, float scale);
    Vec2 LineOrigin(const Text& text, const Block& block, std::size_t index, const UiRect& rect) const;

    SDL_Renderer* renderer_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<BlockKey, Block> blocks_;
    std::uint64_t frame_ = 1;
};

}  // namespace brindle
