#include "platform/render/TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/render/Geometry.h"
#include "platform/ui/Text.h"

namespace brindle {

namespace {

// Byte offset just past the first `count` UTF-8 code points of text.
std::size_t CodePointOffset(const std::string& text, int count) {
    std::size_t at = 0;
    for (int seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

int Column(TextAlignment alignment) { return static_cast<int>(alignment) % 3; }
int Row(TextAlignment alignment) { return static_cast<int>(alignment) / 3; }

}  // namespace

TextPainter::TextPainter(SDL_Renderer* renderer) : renderer_(renderer) {}

TextPainter::~TextPainter() {
    for (auto& [key, block] : blocks_) {
        for (auto& line : block.lines) SDL_DestroyTexture(line.texture);
    }
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

TTF_Font* TextPainter::FontFor(const std::string& path, int pixelSize) {
    auto [it, added] = fonts_.try_emplace({path, pixelSize}, nullptr);
    if (added) {
        it->second = TTF_OpenFontIndex(path.c_str(), pixelSize, 0);
        if (!it->second) Log::Warning("font not loaded: " + path + " (" + TTF_GetError() + ")");
    }
    return it->second;
}

std::vector<std::string> TextPainter::Wrap(TTF_Font* font, const std::string& text, int wrapWidth) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string rest = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (true) {
            int extent = 0, fits = 0;
            TTF_MeasureUTF8(font, rest.c_str(), std::max(wrapWidth, 1), &extent, &fits);
            std::size_t cut = CodePointOffset(rest, std::max(fits, 1));
            if (cut >= rest.size()) break;
            std::size_t space = rest.rfind(' ', cut);
            if (space != std::string::npos && space > 0) {
                lines.push_back(rest.substr(0, space));
                rest.erase(0, space + 1);
            } else {
                lines.push_back(rest.substr(0, cut));
                rest.erase(0, cut);
            }
        }
        lines.push_back(rest);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

TextPainter::Block& TextPainter::BlockFor(const Text& text, int pixelSize, int wrapWidth) {
    auto [it, added] = blocks_.try_emplace(BlockKey{text.font, pixelSize, text.text, wrapWidth});
    Block& block = it->second;
    block.usedInFrame = frame_;
    if (!added) return block;
    TTF_Font* font = FontFor(text.font, pixelSize);
    if (!font) return block;
    block.lineSkip = TTF_FontLineSkip(font);
    for (auto& content : Wrap(font, text.text, wrapWidth)) {
        Line line{std::move(content)};
        // Drawn white and tinted at copy time, so one texture serves every colour.
        if (!line.text.empty()) {
            if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255})) {
                line.texture = SDL_CreateTextureFromSurface(renderer_, surface);
                line.width = surface->w;
                line.height = surface->h;
                SDL_FreeSurface(surface);
            }
        }
        block.lines.push_back(std::move(line));
    }
    return block;
}

void TextPainter::Draw(const Text& text, const UiDrawItem& item, float scale) {
    if (text.text.empty()) return;
    int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
    int wrapWidth = static_cast<int>(std::ceil(item.screenRect.width));
    const Block& block = BlockFor(text, pixelSize, wrapWidth);
    if (block.lines.empty()) return;
    if (text.HasMeshModifiers()) {
        DrawGlyphQuads(text, block, FontFor(text.font, pixelSize), item, scale);
    } else {
        DrawLines(text, block, item);
    }
}

Vec2 TextPainter::LineOrigin(const Text& text, const Block& block, std::size_t index, const UiRect& rect) const {
    const Line& line = block.lines[index];
    float blockHeight = static_cast<float>(block.lineSkip) * static_cast<float>(block.lines.size() - 1) +
                        static_cast<float>(std::max(line.height, block.lineSkip));
    float top = rect.y + (rect.height - blockHeight) * 0.5f * static_cast<float>(Row(text.alignment));
    float left = rect.x + (rect.width - static_cast<float>(line.width)) * 0.5f * static_cast<float>(Column(text.alignment));
    return {std::round(left), std::round(top + static_cast<float>(block.lineSkip) * static_cast<float>(index))};
}

void TextPainter::DrawLines(const Text& text, const Block& block, const UiDrawItem& item) {
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const Line& line = block.lines[i];
        if (!line.texture) continue;
        Vec2 origin = LineOrigin(text, block, i, item.screenRect);
        const Color tint = item.Tint();
        SDL_SetTextureColorMod(line.texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(line.texture, tint.a);
        SDL_FRect to{origin.x, origin.y, static_cast<float>(line.width), static_cast<float>(line.height)};
        if (item.rotation == 0) {
            SDL_RenderCopyF(renderer_, line.texture, nullptr, &to);
        } else {
            SDL_FPoint center{item.pivot.x - to.x, item.pivot.y - to.y};
            SDL_RenderCopyExF(renderer_, line.texture, nullptr, &to, -item.rotation, &center, SDL_FLIP_NONE);
        }
    }
}

// Each glyph becomes a quad (top-left, top-right, bottom-right, bottom-left)
// cut from its line's texture. Modifiers may move and recolour vertices and
// append quads (shadows, outlines); quad n draws the glyph n modulo the count.
void TextPainter::DrawGlyphQuads(const Text& text, const Block& block, TTF_Font* font, const UiDrawItem& item,
                                 float scale) {
    struct Glyph {
        SDL_Texture* texture;
        SDL_FRect source;
    };
    std::vector<Glyph> glyphs;
    std::vector<TextVertex> vertices;
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const Line& line = block.lines[i];
        if (!line.texture) continue;
        Vec2 origin = LineOrigin(text, block, i, item.screenRect);
        int before = 0;
        for (std::size_t at = 0; at < line.text.size();) {
            std::size_t next = CodePointOffset(line.text.substr(at), 1) + at;
            int after = 0;
            TTF_SizeUTF8(font, line.text.substr(0, next).c_str(), &after, nullptr);
            float x0 = origin.x + static_cast<float>(before), x1 = origin.x + static_cast<float>(after);
            float y0 = origin.y, y1 = origin.y + static_cast<float>(line.height);
            glyphs.push_back({line.texture, {static_cast<float>(before), 0, static_cast<float>(after - before),
                                             static_cast<float>(line.height)}});
            for (Vec2 corner : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}}) {
                vertices.push_back({Geometry::Rotate(corner, item.pivot, item.rotation), item.Tint()});
            }
            before = after;
            at = next;
        }
    }
    if (glyphs.empty()) return;
    text.ModifyMesh(vertices, scale);
    for (std::size_t quad = 0; quad + 3 < vertices.size(); quad += 4) {
        const Glyph& glyph = glyphs[(quad / 4) % glyphs.size()];
        int w = 0, h = 0;
        SDL_QueryTexture(glyph.texture, nullptr, nullptr, &w, &h);
        SDL_SetTextureColorMod(glyph.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(glyph.texture, 255);
        float u0 = glyph.source.x / static_cast<float>(w), u1 = (glyph.source.x + glyph.source.w) / static_cast<float>(w);
        const SDL_FPoint uv[4] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
        SDL_Vertex corners[4];
        for (int c = 0; c < 4; ++c) corners[c] = Geometry::Vertex(vertices[quad + c].position, vertices[quad + c].color, uv[c]);
        Geometry::DrawQuad(renderer_, glyph.texture, corners);
    }
}

void TextPainter::EndFrame() {
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        if (it->second.usedInFrame == frame_) {
            ++it;
            continue;
        }
        for (auto& line : it->second.lines) SDL_DestroyTexture(line.texture);
        it = blocks_.erase(it);
    }
    ++frame_;
}

}  // namespace brindle
