/*
 * Keeps a value within its range and mirrors it in the anchors of the fill and handle nodes.
 * Pointer input goes through SetValue, and both setters share Assign, which reports a change but
 * leaves notifying to SetValue.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/engine/SceneNode.h"
#include "platform/ui/UiLayout.h"

namespace brindle {

float Slider::NormalizedValue() const {
    if (maxValue <= minValue) return 0;
    return (value - minValue) / (maxValue - minValue);
}

void Slider::SetValue(float newValue) {
    if (Assign(newValue)) onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float newValue) { Assign(newValue); }

bool Slider::Assign(float newValue) {
    // std::clamp needs its bounds in order, so a maxValue below minValue pins the value to
    // minValue.
    float clamped = std::clamp(newValue, minValue, std::max(minValue, maxValue));
    bool changed = clamped != value;
    value = clamped;
    UpdateVisuals();
    return changed;
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    if (fillRect) {
        RectTransform& fill = fillRect->EnsureRect();
        fill.anchorMin.x = 0;
        fill.anchorMax.x = t;
    }
    if (handleRect) {
        RectTransform& handle = handleRect->EnsureRect();
        handle.anchorMin.x = t;
        handle.anchorMax.x = t;
    }
}

void Slider::SetFromPointer(const PointerEventData& event) {
    if (!interactable) return;
    auto rect = UiLayout::ScreenRect(Node(), event.screenWidth, event.screenHeight);
    if (!rect || rect->width <= 0) return;
    // With the rectangle at x 100 and 200 wide, a pointer at 150 gives 0.25.
    float t = std::clamp((event.position.x - rect->x) / rect->width, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

}  // namespace brindle
