#pragma once

#include "platform/engine/Component.h"

namespace brindle {

class Image;

// A word panel whose picture the script code fades.
class PanelWord : public Component {
public:
    // Sets ImageWord's alpha (0 to 1), keeping red, green and blue.
    void setColorAlpha(float value);

    Image* ImageWord = nullptr;
};

}  // namespace brindle
