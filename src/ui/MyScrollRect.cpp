/*
 * Shares a drag with an outer scroll area when it runs across this area's axis. OnBeginDrag fixes
 * the direction, and the later handlers ask Outer() with that stored choice, so the whole drag is
 * routed alike.
 */
#include "ui/MyScrollRect.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneNode.h"

namespace brindle {

MyScrollRect* MyScrollRect::SetParentScrollRect(MyScrollRect* scrollRect) {
    mParentScrollRect = scrollRect;
    // The node is kept beside the pointer so that Outer() can test for a live node without
    // touching a destroyed area.
    parentNode = scrollRect ? &scrollRect->Node() : nullptr;
    return this;
}

MyScrollRect* MyScrollRect::Outer() const {
    // For a horizontal area, a first movement of (2, 5) is vertical, so the two flags differ and
    // the outer area gets the drag.
    if (!mParentScrollRect || currentIsHorizontal == isHorizontal) return nullptr;
    // The outer area may have been destroyed since it was set.
    if (!GetEngine().IsLiveNode(parentNode) || parentNode->GetComponent<MyScrollRect>() != mParentScrollRect) {
        return nullptr;
    }
    return mParentScrollRect;
}

void MyScrollRect::OnBeginDrag(const PointerEventData& event) {
    isDraging = true;
    // A diagonal with equal parts counts as vertical.
    currentIsHorizontal = std::fabs(event.delta.x) > std::fabs(event.delta.y);
    // Runs after the flag is set, so listeners already see IsDraging() as true.
    OnDragBeginEvent.Invoke();
    if (MyScrollRect* outer = Outer()) outer->OnBeginDrag(event);
    ScrollRect::OnBeginDrag(event);
}

void MyScrollRect::OnDrag(const PointerEventData& event) {
    if (MyScrollRect* outer = Outer()) outer->OnDrag(event);
    ScrollRect::OnDrag(event);
}

void MyScrollRect::OnEndDrag(const PointerEventData& event) {
    isDraging = false;
    OnDragEndEvent.Invoke();
    if (MyScrollRect* outer = Outer()) outer->OnEndDrag(event);
    ScrollRect::OnEndDrag(event);
}

}  // namespace brindle
