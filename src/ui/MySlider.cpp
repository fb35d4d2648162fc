/*
 * Adds drag events and a drag flag around Slider's own handling.
 */
#include "ui/MySlider.h"

namespace brindle {

void MySlider::OnPointerDown(const PointerEventData& event) {
    // The base class goes first, so listeners run after Slider has handled the press.
    Slider::OnPointerDown(event);
    OnDragStartEvent.Invoke();
    isDrag = true;
}

void MySlider::OnDrag(const PointerEventData& event) {
    Slider::OnDrag(event);
    OnDragEvent.Invoke();
}

void MySlider::OnPointerUp(const PointerEventData& event) {
    Slider::OnPointerUp(event);
    OnDragEndEvent.Invoke();
    isDrag = false;
}

}  // namespace brindle
