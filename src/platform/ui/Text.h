#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace brindle {

enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// One corner of a laid-out glyph quad, in screen pixels.
struct TextVertex {
    Vec2 position;
    Color color;
};

// A UTF-8 string drawn inside the node's rectangle: fontSize in design units
// (scaled with the canvas), aligned as `alignment`, wrapped at the rectangle's
// width. With supportRichText the markup RichText reads styles it; without,
// tags are drawn as written. Mesh modifiers let text effects (outline, shadow, gradient, spacing)
// edit the glyph quads a renderer lays out, four vertices per glyph, before
// drawing; they get the screen pixels per design unit as well.
class Text : public Graphic {
public:
    using MeshModifier = std::function<void(std::vector<TextVertex>&, float pixelsPerUnit)>;

    // The font every built-in screen uses; it covers Latin and Chinese.
    static constexpr const char* defaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    void AddMeshModifier(MeshModifier modifier) { modifiers.push_back(std::move(modifier)); }
    bool HasMeshModifiers() const { return !modifiers.empty(); }
    // Runs the modifiers in the order they were added.
    void ModifyMesh(std::vector<TextVertex>& vertices, float pixelsPerUnit) const {
        for (const auto& modifier : modifiers) modifier(vertices, pixelsPerUnit);
    }

    std::string text;
    int fontSize = 32;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    std::string font = defaultFont;
    bool supportRichText = false;

private:
    std::vector<MeshModifier> modifiers;
};

}  // namespace brindle
