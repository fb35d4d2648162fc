#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace brindle {

// Fills the node's rectangle with the sprite stretched to it, tinted by color
// (each channel multiplied, alpha included); without a sprite, with the plain colour.
// fillAmount (0 to 1) draws only that share of it, from the left edge.
class Image : public Graphic {
public:
    SpritePtr sprite;
    float fillAmount = 1;
};

}  // namespace brindle
