#pragma once

#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiEvent.h"

namespace brindle {

// A scroll area that can sit inside another one scrolling the other way: a
// drag whose first movement runs mostly across this area's own axis is handed
// to the outer area as well (this area still gets it, and moves only along
// the axes it allows). The direction is decided once per drag.
class MyScrollRect : public ScrollRect {
public:
    // Sets the outer area; returns this one so calls can be chained.
    MyScrollRect* SetParentScrollRect(MyScrollRect* scrollRect);
    bool IsDraging() const { return isDraging; }

    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;

    UiEvent<> OnDragBeginEvent;
    UiEvent<> OnDragEndEvent;

protected:
    // The own axis is read once, when the area starts (its switches are set by then).
    void Start() override { isHorizontal = horizontal; }

private:
    // The outer area when it still exists and the drag runs across this one.
    MyScrollRect* Outer() const;

    MyScrollRect* mParentScrollRect = nullptr;
    SceneNode* parentNode = nullptr;
    bool isHorizontal = true;
    bool currentIsHorizontal = false;
    bool isDraging = false;
};

}  // namespace brindle
