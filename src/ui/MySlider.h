#pragma once

#include <functional>

#include "platform/ui/Slider.h"

namespace brindle {

// A slider that says when a drag on it starts, moves and ends, and whether
// it is being dragged. The start event runs before IsDrag turns true, the end
// event before it turns false. Each event may be absent.
class MySlider : public Slider {
public:
    bool IsDrag() const { return isDrag; }

    unsigned Events() const override { return Slider::Events() | Event::Up; }
    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

    std::function<void()> OnDragEvent;
    std::function<void()> OnDragStartEvent;
    std::function<void()> OnDragEndEvent;

private:
    bool isDrag = false;
};

}  // namespace brindle
