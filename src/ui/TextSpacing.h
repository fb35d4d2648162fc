#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Text.h"

namespace brindle {

// Letter spacing for the Text on its object: every rebuilt text mesh has its
// glyph quads moved apart by fSpacing design units, all quads of the text as
// one run (across line breaks too), anchored by the text's alignment: the
// first quad stays put (left), the middle (centre) or the last (right).
class TextSpacing : public Component {
public:
    enum class HorizontalAligmentType { Left = 0, Center = 1, Right = 2 };

    static HorizontalAligmentType AlignmentClass(TextAlignment alignment);
    // Moves the quads of `vertices` (4 per character) by `spacing` units of `unit` pixels.
    static void Space(std::vector<TextVertex>& vertices, TextAlignment alignment, float spacing, float unit);

    float fSpacing = 1;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // What the text's modifier holds: it outlives this component with the text.
    struct Link {
        TextSpacing* owner = nullptr;
    };
    std::shared_ptr<Link> link_;
};

}  // namespace brindle
