#pragma once

#include "platform/engine/Component.h"

namespace brindle {

// Clips everything below its node to the node's rectangle: what lies outside
// is neither drawn nor hit by the pointer (see UiDrawItem::clip). Masks nest
// by intersecting. A scroll area clips its content to its viewport the same way.
class RectMask2D : public Component {};

}  // namespace brindle
