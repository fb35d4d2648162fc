#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace brindle {

class SceneNode;

// A left-to-right slider. The value lies in [minValue, maxValue] (0 to 1 by
// default); the fill node's anchorMax.x (and the handle's anchors) follow the
// normalised value, so a renderer draws the fill as it draws any rectangle.
// Pressing or dragging inside the slider sets the value under the pointer.
class Slider : public Component, public PointerHandler {
public:
    using ValueChanged = std::function<void(float)>;

    float Value() const { return value; }
    float NormalizedValue() const;
    // Clamps, moves the fill, and tells the listeners when the value changed.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    void AddValueChangedListener(ValueChanged listener) { onValueChanged.AddListener(std::move(listener)); }

    unsigned Events() const override { return Event::Down | Event::Drag; }
    void OnPointerDown(const PointerEventData& event) override { SetFromPointer(event); }
    void OnDrag(const PointerEventData& event) override { SetFromPointer(event); }

    float minValue = 0;
    float maxValue = 1;
    SceneNode* fillRect = nullptr;
    SceneNode* handleRect = nullptr;
    bool interactable = true;
    UiEvent<float> onValueChanged;

protected:
    void Awake() override { UpdateVisuals(); }

private:
    bool Assign(float newValue);
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& event);

    float value = 0;
};

}  // namespace brindle
