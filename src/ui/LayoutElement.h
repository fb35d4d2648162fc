#pragma once

#include "platform/engine/Component.h"

namespace brindle {

// Sizes a node asks of the layout group above it, in design units; a
// negative value leaves that size to what the node itself holds (a layout
// group's totals, an image's sprite). With ignoreLayout the group leaves the
// node where it is.
class LayoutElement : public Component {
public:
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    bool ignoreLayout = false;

    float Min(int axis) const { return axis == 0 ? minWidth : minHeight; }
    float Preferred(int axis) const { return axis == 0 ? preferredWidth : preferredHeight; }
    float Flexible(int axis) const { return axis == 0 ? flexibleWidth : flexibleHeight; }
};

}  // namespace brindle
