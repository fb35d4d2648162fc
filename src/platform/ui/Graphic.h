#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/UiTypes.h"

namespace brindle {

// Something a UI node draws (an image or a text). Graphics with raycastTarget
// set are what pointer events hit.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;
};

}  // namespace brindle
