/*
 * Turns a Text into textures, records their drawing, and answers where its characters lie. Draw,
 * Spans and IndexAt all fetch a Block from BlockFor with the same pixel size and wrap width, so
 * selection, caret and hit tests match the drawn glyphs. On a miss BlockFor has Wrap split the
 * runs into lines and Render rasterise them; LineOrigin then places each line. Measure stops after
 * Wrap and makes no textures. EndFrame closes the frame that BlockFor stamps on blocks and frees
 * the longest unused ones when the idle ones outgrow a budget.
 */
#include "platform/render/TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/render/Geometry.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace brindle {

namespace {

// The alignment value counts through a 3x3 grid row by row: 5 is column 2, row 1. LineOrigin
// multiplies these by half the free space, so 0, 1 and 2 mean start, centre and end.
int Column(TextAlignment alignment) { return static_cast<int>(alignment) % 3; }
int Row(TextAlignment alignment) { return static_cast<int>(alignment) / 3; }

int Width(TTF_Font* font, std::string_view text) {
    int width = 0;
    // The copy supplies the terminating zero that a string_view lacks.
    if (!text.empty()) TTF_SizeUTF8(font, std::string(text).c_str(), &width, nullptr);
    return width;
}

int Style(const RichRun& run) {
    return (run.bold ? TTF_STYLE_BOLD : 0) | (run.italic ? TTF_STYLE_ITALIC : 0);
}

// A plain text is one run of itself.
std::vector<RichRun> RunsOf(const Text& text) {
    if (text.supportRichText) return RichText::Parse(text.text);
    std::vector<RichRun> runs(1);
    runs.back().text = text.text;
    return runs;
}

}  // namespace

TextPainter::TextPainter(SDL_Renderer* renderer) : renderer_(renderer) {}

TextPainter::~TextPainter() {
    // The textures belong to the renderer, so the painter has to go before it does.
    for (auto& [key, block] : blocks_) Free(block);
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

// One font object per file and size; the style is set on it before each use.
TTF_Font* TextPainter::FontFor(const std::string& path, int pixelSize, int style) {
    // A font that fails to load stays in the map as nullptr, so it is neither opened nor warned
    // about again at the next use.
    auto [it, added] = fonts_.try_emplace({path, pixelSize}, nullptr);
    if (added) {
        it->second = TTF_OpenFontIndex(path.c_str(), pixelSize, 0);
        if (!it->second) Log::Warning("font not loaded: " + path + " (" + TTF_GetError() + ")");
    }
    // Setting a style flushes the font's glyph cache, so it is set only when it differs. The font
    // object is shared: a later call for the same file and size may change the style under an
    // earlier caller.
    if (it->second && TTF_GetFontStyle(it->second) != style) TTF_SetFontStyle(it->second, style);
    return it->second;
}

// Lays the runs out in lines no wider than wrapWidth: a run's text is cut at
// its last space that fits, else (on a line of its own) after the characters
// that fit; a run that does not fit after others starts the next line.
std::vector<TextPainter::Line> TextPainter::Wrap(const Text& text, const std::vector<RichRun>& runs, int pixelSize,
                                                 int wrapWidth, float scale) {
    // BlockFor and Measure both check that this font loads before they call Wrap, since its line
    // skip is read here without a null test.
    TTF_Font* base = FontFor(text.font, pixelSize);
    const int baseSkip = TTF_FontLineSkip(base);
    std::vector<Line> lines;
    std::size_t shown = 0;  // bytes of the shown text laid out so far
    auto next = [&] {
        Line line;
        line.start = shown;
        line.skip = baseSkip;
        lines.push_back(std::move(line));
    };
    // One line exists before any run is read, so lines.back() is valid throughout and the result
    // is never empty.
    next();
    for (const RichRun& run : runs) {
        // A run's own size is in design units and needs the scale: size 20 at scale 1.5 gives 30
        // pixels. A run without one takes pixelSize, which is scaled already.
        const int pixels = run.size > 0 ? std::max(1, static_cast<int>(std::lround(run.size * scale))) : pixelSize;
        TTF_Font* font = FontFor(text.font, pixels, Style(run));
        if (!font) continue;
        auto add = [&](std::string_view piece) {
            Line& line = lines.back();
            // Done before the empty check, so a blank line still gets the height of the run it
            // stands in.
            line.skip = std::max(line.skip, TTF_FontLineSkip(font));
            if (piece.empty()) return;
            Segment segment;
            segment.text = std::string(piece);
            segment.pixelSize = pixels;
            segment.style = Style(run);
            segment.color = run.color;
            segment.x = line.width;
            segment.ascent = TTF_FontAscent(font);
            line.width += Width(font, piece);
            line.ascent = std::max(line.ascent, segment.ascent);
            line.segments.push_back(std::move(segment));
        };
        std::string_view paragraphs = run.text;
        for (bool first = true;; first = false) {
            if (!first) {
                shown += 1;  // the line break
                next();
            }
            const std::size_t end = paragraphs.find('\n');
            std::string_view rest = paragraphs.substr(0, end);
            while (true) {
                const bool fresh = lines.back().segments.empty();
                int extent = 0, fits = 0;
                // Measures against what is left of the line. A full line would leave 0 or less, so
                // at least 1 pixel is passed.
                TTF_MeasureUTF8(font, std::string(rest).c_str(), std::max(wrapWidth - lines.back().width, 1), &extent,
                                &fits);
                // `fits` counts characters while `cut` is a byte offset. A fresh line takes at
                // least one character even when none fits; otherwise a very narrow width would
                // loop forever.
                const std::size_t cut = Utf8::ByteOffset(rest, static_cast<std::size_t>(fresh ? std::max(fits, 1) : fits));
                if (cut >= rest.size()) {
                    add(rest);
                    shown += rest.size();
                    break;
                }
                // The search includes position `cut` itself, since a space just past the fitting
                // part is dropped anyway. With "hello world" and 7 characters fitting, the space
                // at 5 is found: "hello" stays, `shown` grows by 6 and "world" moves on.
                const std::size_t space = rest.rfind(' ', cut);
                // A space at 0 on a fresh line is no place to break, as it would leave that line
                // empty. If no space is found on a line that already has segments, nothing is
                // added and the whole rest is tried again on the next line.
                if (space != std::string_view::npos && (space > 0 || !fresh)) {
                    add(rest.substr(0, space));
                    shown += space + 1;
                    rest.remove_prefix(space + 1);
                } else if (fresh) {
                    add(rest.substr(0, cut));
                    shown += cut;
                    rest.remove_prefix(cut);
                }
                next();
            }
            if (end == std::string_view::npos) break;
            paragraphs.remove_prefix(end + 1);
        }
    }
    return lines;
}

// Drawn white and tinted at copy time, so one texture serves every colour.
void TextPainter::Render(const Text& text, Line& line) {
    int x = 0;
    for (Segment& segment : line.segments) {
        TTF_Font* font = FontFor(text.font, segment.pixelSize, segment.style);
        // The white surface carries its shape in the alpha channel.
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, segment.text.c_str(), SDL_Color{255, 255, 255, 255})) {
            segment.texture = {SDL_CreateTextureFromSurface(renderer_, surface), DrawTexture::NewId(), false};
            segment.width = surface->w;
            segment.height = surface->h;
            SDL_FreeSurface(surface);
        }
        // Positions are set again from the rendered widths, replacing those Wrap measured, so that
        // neighbouring segments meet exactly.
        segment.x = x;
        x += segment.width;
        // Segments share a baseline, so a smaller one starts lower: with a line ascent of 30, a
        // segment of ascent 20 and height 25 starts at 10 and needs 35.
        line.height = std::max(line.height, line.ascent - segment.ascent + segment.height);
    }
    line.width = x;
}

TextPainter::Block& TextPainter::BlockFor(const Text& text, int pixelSize, int wrapWidth, float scale) {
    // Plain text depends on pixelSize alone, so it has 0 here. Runs with their own size depend on
    // the scale too: 1.5 gives 1501. The added 1 keeps rich text apart from plain even when the
    // scale rounds to 0.
    const long richScale = text.supportRichText ? std::lround(scale * 1000) + 1 : 0;
    auto [it, added] = blocks_.try_emplace(BlockKey{text.font, pixelSize, text.text, wrapWidth, richScale});
    Block& block = it->second;
    // Stamped on hits as well as misses: EndFrame spares blocks used in the current frame, whose
    // textures the recorded draws refer to.
    block.usedInFrame = frame_;
    // When the font is not available the block stays cached without lines, which Draw and IndexAt
    // test for.
    if (!added || !FontFor(text.font, pixelSize)) return block;
    block.lines = Wrap(text, RunsOf(text), pixelSize, wrapWidth, scale);
    int top = 0;
    for (Line& line : block.lines) {
        Render(text, line);
        line.top = top;
        top += line.skip;
        // Counts 4 bytes a pixel: a 100 x 20 segment adds 8000. EndFrame weighs blocks by this
        // sum.
        for (const Segment& segment : line.segments) block.bytes += static_cast<std::size_t>(segment.width) * segment.height * 4;
    }
    // The last line is left out because LineOrigin may count it by its glyph height instead. Skips
    // of 20, 30 and 20 give 50.
    block.skipsBeforeLast = top - block.lines.back().skip;
    ++rendered_;
    return block;
}

Vec2 TextPainter::Measure(const Text& text, float wrapWidth) {
    // The font size is used unscaled, so the result is in design units.
    const int pixelSize = std::max(1, text.fontSize);
    if (text.text.empty() || !FontFor(text.font, pixelSize)) return {};
    // With no wrap width the limit is too large to reach, and only line breaks end a line.
    const int width = wrapWidth > 0 ? static_cast<int>(std::ceil(wrapWidth)) : std::numeric_limits<int>::max() / 2;
    Vec2 size;
    for (const Line& line : Wrap(text, RunsOf(text), pixelSize, width, 1)) {
        size.x = std::max(size.x, static_cast<float>(line.width));
        size.y += static_cast<float>(line.skip);
    }
    return size;
}

void TextPainter::Draw(const Text& text, const UiDrawItem& item, float scale, DrawCommands& into) {
    if (text.text.empty()) return;
    // Kept for IdleBudget, which follows the scale of the text drawn last.
    scale_ = scale;
    int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
    // Rounded up so that a fraction of a pixel does not force a wrap: 100.3 allows 101. Spans and
    // IndexAt must round the same way to find the same block.
    int wrapWidth = static_cast<int>(std::ceil(item.screenRect.width));
    const Block& block = BlockFor(text, pixelSize, wrapWidth, scale);
    if (block.lines.empty()) return;
    // Modifiers work on vertices, so the text has to be cut into glyphs for them; otherwise one
    // copy per segment will do.
    if (text.HasMeshModifiers()) {
        DrawGlyphQuads(text, block, item, scale, into);
    } else {
        DrawLines(text, block, item, into);
    }
}

Vec2 TextPainter::LineOrigin(const Text& text, const Block& block, std::size_t index, const UiRect& rect) const {
    const Line& line = block.lines[index];
    // The last line counts by its glyphs where they are taller than its skip. In a rect 100 high,
    // a block of 40 leaves 60 free: row 1 starts it 30 down, row 2 the full 60. Text larger than
    // the rect makes this negative and sticks out.
    float blockHeight = static_cast<float>(block.skipsBeforeLast) + static_cast<float>(std::max(line.height, line.skip));
    float top = rect.y + (rect.height - blockHeight) * 0.5f * static_cast<float>(Row(text.alignment));
    float left = rect.x + (rect.width - static_cast<float>(line.width)) * 0.5f * static_cast<float>(Column(text.alignment));
    // Whole pixels keep an unrotated copy from being resampled and blurred.
    return {std::round(left), std::round(top + static_cast<float>(line.top))};
}

Color TextPainter::Tint(const Segment& segment, const UiDrawItem& item) {
    Color tint = item.Tint();
    if (!segment.color) return tint;
    const Color own = *segment.color;
    // The run's colour replaces the item's, but the item's alpha still fades it: 200 under a tint
    // alpha of 128 gives 100.
    return {own.r, own.g, own.b, static_cast<std::uint8_t>(own.a * tint.a / 255)};
}

void TextPainter::DrawLines(const Text& text, const Block& block, const UiDrawItem& item, DrawCommands& into) const {
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const Line& line = block.lines[i];
        const Vec2 origin = LineOrigin(text, block, i, item.screenRect);
        for (const Segment& segment : line.segments) {
            if (!segment.texture.texture) continue;
            const Color tint = Tint(segment, item);
            SDL_FRect to{origin.x + static_cast<float>(segment.x),
                         origin.y + static_cast<float>(line.ascent - segment.ascent),
                         static_cast<float>(segment.width), static_cast<float>(segment.height)};
            if (item.rotation == 0) {
                into.Copy(segment.texture, std::nullopt, to, tint);
            } else {
                // The pivot is passed relative to the piece's own corner, so all segments turn
                // about the item's one point and stay in line. With the pivot at x 150, a piece at
                // 120 gets 30.
                into.CopyTurned(segment.texture, to, tint, -item.rotation, {item.pivot.x - to.x, item.pivot.y - to.y});
            }
        }
    }
}

// Each glyph becomes a quad (top-left, top-right, bottom-right, bottom-left)
// cut from its segment's texture. Modifiers may move and recolour vertices and
// append quads (shadows, outlines); quad n draws the glyph n modulo the count.
void TextPainter::DrawGlyphQuads(const Text& text, const Block& block, const UiDrawItem& item, float scale,
                                 DrawCommands& into) {
    // Stored in the order the quads are made, so a quad's number leads back to its texture and
    // source after the modifiers have run.
    struct Glyph {
        DrawTexture texture;
        SDL_FRect source;
    };
    std::vector<Glyph> glyphs;
    std::vector<TextVertex> vertices;
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const Line& line = block.lines[i];
        const Vec2 origin = LineOrigin(text, block, i, item.screenRect);
        for (const Segment& segment : line.segments) {
            if (!segment.texture.texture) continue;
            // Sets the segment's style on the shared font again, as bold changes the widths
            // measured below.
            TTF_Font* font = FontFor(text.font, segment.pixelSize, segment.style);
            const float x = origin.x + static_cast<float>(segment.x);
            const float y0 = origin.y + static_cast<float>(line.ascent - segment.ascent);
            const float y1 = y0 + static_cast<float>(segment.height);
            int before = 0;
            for (std::size_t at = 0; at < segment.text.size();) {
                const std::size_t next = at + Utf8::ByteOffset(std::string_view(segment.text).substr(at), 1);
                // Measures the whole prefix rather than the single character, so kerning is
                // counted and the edges follow the rendered segment. Prefix widths of 12 and 21
                // give quads from 0 to 12 and from 12 to 21.
                const int after = Width(font, std::string_view(segment.text).substr(0, next));
                const float x0 = x + static_cast<float>(before), x1 = x + static_cast<float>(after);
                glyphs.push_back({segment.texture, {static_cast<float>(before), 0, static_cast<float>(after - before),
                                                    static_cast<float>(segment.height)}});
                for (Vec2 corner : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}}) {
                    // Rotated before ModifyMesh, so modifiers receive final screen positions and
                    // their offsets do not turn with the text.
                    vertices.push_back({Geometry::Rotate(corner, item.pivot, item.rotation), Tint(segment, item)});
                }
                before = after;
                at = next;
            }
        }
    }
    if (glyphs.empty()) return;
    text.ModifyMesh(vertices, scale);
    // The bound leaves out an incomplete quad at the end.
    for (std::size_t quad = 0; quad + 3 < vertices.size(); quad += 4) {
        // With 5 glyphs, quad 7 draws glyph 2, so appended quads must repeat the glyphs in their
        // original order.
        const Glyph& glyph = glyphs[(quad / 4) % glyphs.size()];
        int w = 0, h = 0;
        SDL_QueryTexture(glyph.texture.texture, nullptr, nullptr, &w, &h);
        // Texture coordinates run from 0 to 1: a glyph from 12 to 21 in a texture 60 wide gets 0.2
        // to 0.35. A glyph takes the full height, hence 0 and 1 for v.
        float u0 = glyph.source.x / static_cast<float>(w), u1 = (glyph.source.x + glyph.source.w) / static_cast<float>(w);
        const SDL_FPoint uv[4] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
        SDL_Vertex corners[4];
        for (int c = 0; c < 4; ++c) corners[c] = Geometry::Vertex(vertices[quad + c].position, vertices[quad + c].color, uv[c]);
        into.Quad(glyph.texture, corners);
    }
}

// Takes code point positions and returns one rect for each line the range touches. An empty range
// returns a single rect of no width, which is how DrawCaret finds the caret.
std::vector<UiRect> TextPainter::Spans(const Text& text, const UiDrawItem& item, float scale, std::size_t from,
                                       std::size_t to) {
    std::vector<UiRect> rects;
    if (text.supportRichText) return rects;  // markup leaves no code point map to the shown glyphs
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
    const Block& block = BlockFor(text, pixelSize, static_cast<int>(std::ceil(item.screenRect.width)), scale);
    TTF_Font* font = FontFor(text.font, pixelSize);
    if (!font) return rects;
    const std::size_t first = Utf8::ByteOffset(text.text, from), last = Utf8::ByteOffset(text.text, to);
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const Line& line = block.lines[i];
        // A plain text is a single run, so a line has one segment, or none when it is blank.
        const std::string_view shown = line.segments.empty() ? std::string_view() : line.segments[0].text;
        const std::size_t end = line.start + shown.size();
        // Skips lines outside the range, and lines a non-empty range merely touches at an edge.
        // For "hello" at bytes 0-5 and "world" at 6-11, the range 3-8 gives 3-5 and 6-8.
        if (first > end || last < line.start || (first < last && (first == end || last == line.start))) continue;
        const Vec2 origin = LineOrigin(text, block, i, item.screenRect);
        const float x0 = static_cast<float>(Width(font, shown.substr(0, std::max(first, line.start) - line.start)));
        const float x1 = static_cast<float>(Width(font, shown.substr(0, std::min(last, end) - line.start)));
        rects.push_back({origin.x + x0, origin.y, x1 - x0, static_cast<float>(std::max(line.height, line.skip))});
        // Where a word was cut, one line's end is the next one's start and both would match; the
        // caret stays on the first.
        if (first == last) break;
    }
    return rects;
}

// The reverse of Spans: the code point position nearest to a point. Rich text or an absent font
// gives the end of the text.
std::size_t TextPainter::IndexAt(const Text& text, const UiDrawItem& item, float scale, Vec2 point) {
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
    const Block& block = BlockFor(text, pixelSize, static_cast<int>(std::ceil(item.screenRect.width)), scale);
    TTF_Font* font = FontFor(text.font, pixelSize);
    if (text.supportRichText || !font || block.lines.empty()) return Utf8::CodePoints(text.text);
    std::size_t index = 0;
    // Stops at the last line, so a point below the text lands there; one above the text lands on
    // the first.
    while (index + 1 < block.lines.size()) {
        const Vec2 origin = LineOrigin(text, block, index, item.screenRect);
        if (point.y < origin.y + static_cast<float>(std::max(block.lines[index].height, block.lines[index].skip))) break;
        ++index;
    }
    const Line& line = block.lines[index];
    const std::string_view shown = line.segments.empty() ? std::string_view() : line.segments[0].text;
    const float x = point.x - LineOrigin(text, block, index, item.screenRect).x;
    std::size_t best = 0, count = 0;
    float bestDistance = std::abs(x);
    for (std::size_t at = 0; at < shown.size();) {
        at += Utf8::ByteOffset(shown.substr(at), 1);
        ++count;
        const float distance = std::abs(x - static_cast<float>(Width(font, shown.substr(0, at))));
        // Compares the distance to each character boundary. With boundaries at 0, 10 and 20, x =
        // 14 picks 1; a tie at 15 keeps the earlier one.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = count;
        }
    }
    // `line.start` is in bytes, so it is turned into code points before the position within the
    // line is added.
    return Utf8::CodePoints(std::string_view(text.text).substr(0, line.start)) + best;
}

void TextPainter::Fill(const std::vector<UiRect>& rects, Color color, DrawCommands& into) {
    for (const UiRect& rect : rects) into.Fill({rect.x, rect.y, rect.width, rect.height}, color);
}

void TextPainter::DrawSelection(const Text& text, const UiDrawItem& item, float scale, const TextEditView& view,
                                DrawCommands& into) {
    // Without this test an empty selection would still get a rect of no width from Spans.
    if (view.selectionBegin < view.selectionEnd) {
        Fill(Spans(text, item, scale, view.selectionBegin, view.selectionEnd), view.selectionColor, into);
    }
}

std::optional<UiRect> TextPainter::DrawCaret(const Text& text, const UiDrawItem& item, float scale, const TextEditView& view,
                                             DrawCommands& into) {
    // Two design units thick, but at least one pixel: scale 1.5 gives 3.
    const float thickness = std::max(1.0f, std::round(2 * scale));
    if (view.compositionBegin < view.compositionEnd) {
        std::vector<UiRect> underline = Spans(text, item, scale, view.compositionBegin, view.compositionEnd);
        for (UiRect& rect : underline) {
            // Moves the rect down to the line's bottom edge: y 100, height 24 and thickness 2 give
            // 122.
            rect.y += rect.height - thickness;
            rect.height = thickness;
        }
        Fill(underline, item.Tint(), into);
    }
    std::vector<UiRect> caret = Spans(text, item, scale, view.caret, view.caret);
    if (caret.empty()) return std::nullopt;
    caret.front().width = std::max(1.0f, std::round(view.caretWidth * scale));
    if (view.caretShown) Fill(caret, view.caretColor, into);
    // Returned even while caretShown is false, so the caret's place stays known when it is not
    // drawn.
    return caret.front();
}

// Leaves the destroyed pointers in the block, so the block must be dropped right after.
void TextPainter::Free(Block& block) {
    for (auto& line : block.lines) {
        for (auto& segment : line.segments) SDL_DestroyTexture(segment.texture.texture);
    }
}

std::size_t TextPainter::KeptBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, block] : blocks_) bytes += block.bytes;
    return bytes;
}

std::size_t TextPainter::IdleBudget() const {
    // A texture's area grows with the square of the scale, and so does the budget: scale 2 allows
    // four times the bytes.
    return static_cast<std::size_t>(static_cast<double>(kIdleBytesAtScaleOne) * scale_ * scale_);
}

void TextPainter::EndFrame() {
    const std::size_t budget = IdleBudget();
    std::vector<std::map<BlockKey, Block>::iterator> idle;
    std::size_t idleBytes = 0;
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
        // Blocks used in this frame count neither as idle nor towards the budget, however large
        // they are.
        if (it->second.usedInFrame == frame_) continue;
        idle.push_back(it);
        idleBytes += it->second.bytes;
    }
    if (idleBytes > budget) {
        // Longest unused first. Erasing from a std::map leaves the other iterators valid, so the
        // list can be worked through.
        std::sort(idle.begin(), idle.end(), [](auto a, auto b) { return a->second.usedInFrame < b->second.usedInFrame; });
        for (auto it : idle) {
            // Frees no more than needed: idle blocks of 50, 40 and 30 against a budget of 100 lose
            // just the first.
            if (idleBytes <= budget) break;
            idleBytes -= it->second.bytes;
            Free(it->second);
            blocks_.erase(it);
        }
    }
    // Advanced last, as the test above compares with the frame that is ending.
    ++frame_;
}

}  // namespace brindle
