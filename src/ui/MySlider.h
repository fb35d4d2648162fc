#pragma once

#include "platform/ui/Slider.h"
#include "platform/ui/UiEvent.h"

namespace brindle {

// A slider that says when a drag on it starts, moves and ends, and whether
// it is being dragged. The start event runs before IsDrag turns true, the end
// event before it turns false. An event without listeners is absent.
class MySlider : public Slider {
public:
    bool IsDrag() const { return isDrag; }

    unsigned Events() const override { return Slider::Events() | Event::Up; }
    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

    UiEvent<> OnDragEvent;
    UiEvent<> OnDragStartEvent;
    UiEvent<> OnDragEndEvent;

private:
    bool isDrag = false;
};

}  // namespace brindle
