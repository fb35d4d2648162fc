#include "ui/MySlider.h"

namespace brindle {

namespace {

// A copy: the event may replace itself while it runs.
void Invoke(std::function<void()> event) {
    if (event) event();
}

}  // namespace

void MySlider::OnPointerDown(const PointerEventData& event) {
    Slider::OnPointerDown(event);
    Invoke(OnDragStartEvent);
    isDrag = true;
}

void MySlider::OnDrag(const PointerEventData& event) {
    Slider::OnDrag(event);
    Invoke(OnDragEvent);
}

void MySlider::OnPointerUp(const PointerEventData& event) {
    Slider::OnPointerUp(event);
    Invoke(OnDragEndEvent);
    isDrag = false;
}

}  // namespace brindle
