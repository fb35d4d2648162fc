#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace brindle {

// Fills the node's rectangle with the sprite stretched to it, tinted by color
// (each channel multiplied, alpha included); without a sprite, with the plain colour.
class Image : public Graphic {
public:
    SpritePtr sprite;
};

}  // namespace brindle
