/*
 * Converts a fractional alpha to the image's 8-bit channel.
 */
#include "ui/PanelWord.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"

namespace brindle {

void PanelWord::setColorAlpha(float value) {
    if (!ImageWord) return;
    // 0.5 gives 127.5, stored as 128; 1.7 is clamped to 255.
    ImageWord->color.a = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace brindle
