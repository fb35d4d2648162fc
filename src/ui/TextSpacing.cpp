/*
 * Shifts a text's glyph quads sideways each time its mesh is passed through the modifier that
 * Awake registers on the node's Text. The modifier reads alignment and fSpacing when it runs, so
 * later changes apply from the next rebuild. OnDestroy clears the owner in the shared link, after
 * which the modifier leaves the mesh alone.
 */
#include "ui/TextSpacing.h"

#include "platform/engine/SceneNode.h"

namespace brindle {

TextSpacing::HorizontalAligmentType TextSpacing::AlignmentClass(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::UpperLeft:
        case TextAlignment::MiddleLeft:
        case TextAlignment::LowerLeft: return HorizontalAligmentType::Left;
        case TextAlignment::UpperCenter:
        case TextAlignment::MiddleCenter:
        case TextAlignment::LowerCenter: return HorizontalAligmentType::Center;
        default: return HorizontalAligmentType::Right;
    }
}

void TextSpacing::Space(std::vector<TextVertex>& vertices, TextAlignment alignment, float spacing, float unit) {
    if (vertices.size() < 4 || spacing == 0) return;
    const std::size_t quads = vertices.size() / 4;
    // The size check above guarantees at least one quad, so quads - 1 cannot wrap. Three quads
    // with spacing 2 give a total of 4 and offsets of 0, 2, 4 (left), -2, 0, 2 (centre) or -4, -2,
    // 0 (right).
    const float total = spacing * static_cast<float>(quads - 1);
    const HorizontalAligmentType type = AlignmentClass(alignment);
    for (std::size_t i = 0; i < quads; ++i) {
        float offset = spacing * static_cast<float>(i);
        if (type == HorizontalAligmentType::Center) offset -= total * 0.5f;
        if (type == HorizontalAligmentType::Right) offset -= total;
        // All four corners move by the same amount, so a glyph keeps its width.
        for (std::size_t v = 4 * i; v < 4 * i + 4; ++v) vertices[v].position.x += offset * unit;
    }
}

void TextSpacing::Awake() {
    Text* text = Node().GetComponent<Text>();
    if (!text) return;
    link_ = std::make_shared<Link>(Link{this});
    text->AddMeshModifier([link = link_, text](std::vector<TextVertex>& vertices, float pixelsPerUnit) {
        TextSpacing* owner = link->owner;
        if (owner && owner->IsActiveAndEnabled()) Space(vertices, text->alignment, owner->fSpacing, pixelsPerUnit);
    });
}

void TextSpacing::OnDestroy() {
    if (link_) link_->owner = nullptr;
}

}  // namespace brindle
