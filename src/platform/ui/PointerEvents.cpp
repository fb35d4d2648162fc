/*
 * Passes a drag on raw, then again in design units with y flipped, unless the canvas scale is not
 * positive.
 */
#include "platform/ui/PointerEvents.h"

#include "platform/ui/UiLayout.h"

namespace brindle {

void PointerEvents::OnDrag(const PointerEventData& event) {
    onDrag.Invoke(event);
    const float scale = UiLayout::CanvasScale(event.screenWidth);
    if (scale <= 0) return;
    onDragTo.Invoke({event.position.x / scale, (event.screenHeight - event.position.y) / scale, 0});
}

}  // namespace brindle
