#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/DrawCommands.h"
#include "platform/ui/UiDrawList.h"

struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace brindle {

class Text;
struct RichRun;
struct TextEditView;

// Draws Text components (as draw commands) with SDL_ttf: the string wrapped at the rectangle's
// width (at spaces when a line has one, else between characters, which suits
// Chinese), aligned as asked, tinted by the text colour. A rich text's runs
// (bold, italic, colour, size) are drawn each in its own style and share the
// lines' baselines; its lines break at spaces inside a run or between runs.
// Rendered lines are kept while they are drawn, so a still screen costs only
// copies, and a while after, so a screen shown again (the level list after
// each level) costs no font rendering. A focused input field's selection, caret and input
// method composition are drawn over its (plain) text.
class TextPainter {
public:
    explicit TextPainter(SDL_Renderer* renderer);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // scale: screen pixels per design unit.
    void Draw(const Text& text, const UiDrawItem& item, float scale, DrawCommands& into);
    // What goes under the text: the selection's rectangles.
    void DrawSelection(const Text& text, const UiDrawItem& item, float scale, const TextEditView& view,
                       DrawCommands& into);
    // What goes over it: the composition's underline and the caret. Where the
    // caret stands (blinked off or not); none when it has no place (rich text).
    std::optional<UiRect> DrawCaret(const Text& text, const UiDrawItem& item, float scale, const TextEditView& view,
                                    DrawCommands& into);
    // The code point boundary of a plain text nearest to a screen point: on
    // the line under it (the first or last when above or below them all).
    std::size_t IndexAt(const Text& text, const UiDrawItem& item, float scale, Vec2 point);
    // The text's size in design units as laid out at its font size: the
    // widest line and the lines' height, wrapped at wrapWidth (0: only at line
    // breaks). Zero for an empty text or a font that does not load.
    Vec2 Measure(const Text& text, float wrapWidth);
    // Ends a frame: text not drawn in it is kept, up to IdleBudget() bytes of
    // its rendered lines, the longest unused freed first.
    void EndFrame();
    // About the texts of a few screens at 1080 wide (the demo's level list is
    // 1 MB of them); a text's bytes go with the square of the scale, and so
    // does the budget (a quarter of it at 540 wide).
    static constexpr std::size_t kIdleBytesAtScaleOne = 2u << 20;
    std::size_t IdleBudget() const;
    // Texts laid out and rendered so far, and the bytes of the lines kept.
    std::size_t TextsRendered() const { return rendered_; }
    std::size_t KeptBytes() const;

private:
    // A stretch of one line in one style, `x` pixels from the line's left.
    struct Segment {
        std::string text;
        int pixelSize = 0;
        int style = 0;  // TTF_STYLE_*
        std::optional<Color> color;
        DrawTexture texture;
        int x = 0, width = 0, height = 0, ascent = 0;
    };
    struct Line {
        std::vector<Segment> segments;
        std::size_t start = 0;  // byte offset in the shown text (for plain text: the text itself)
        int top = 0;  // pixels below the first line's top
        int width = 0, height = 0, ascent = 0, skip = 0;
    };
    struct Block {
        std::vector<Line> lines;
        int skipsBeforeLast = 0;
        std::uint64_t usedInFrame = 0;
        std::size_t bytes = 0;  // of its lines' textures
    };
    // Font, pixels, text, wrap width, and for rich text the scale (its sizes
    // are design units) in thousandths; 0 for plain text.
    using BlockKey = std::tuple<std::string, int, std::string, int, long>;

    TTF_Font* FontFor(const std::string& path, int pixelSize, int style = 0);
    Block& BlockFor(const Text& text, int pixelSize, int wrapWidth, float scale);
    std::vector<Line> Wrap(const Text& text, const std::vector<RichRun>& runs, int pixelSize, int wrapWidth,
                           float scale);
    void Render(const Text& text, Line& line);
    void DrawLines(const Text& text, const Block& block, const UiDrawItem& item, DrawCommands& into) const;
    void DrawGlyphQuads(const Text& text, const Block& block, const UiDrawItem& item, float scale, DrawCommands& into);
    Vec2 LineOrigin(const Text& text, const Block& block, std::size_t index, const UiRect& rect) const;
    // The screen rectangles of the code points [from, to) of a plain text, one
    // per line it crosses; a caret's (from == to) is 0 wide.
    std::vector<UiRect> Spans(const Text& text, const UiDrawItem& item, float scale, std::size_t from,
                              std::size_t to);
    static void Fill(const std::vector<UiRect>& rects, Color color, DrawCommands& into);
    static Color Tint(const Segment& segment, const UiDrawItem& item);
    static void Free(Block& block);

    SDL_Renderer* renderer_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<BlockKey, Block> blocks_;
    std::uint64_t frame_ = 1;
    std::size_t rendered_ = 0;
    float scale_ = 1;  // of the last text drawn
};

}  // namespace brindle
