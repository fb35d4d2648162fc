#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace brindle {

class SceneNode;

// A scroll area: dragging moves the content node's anchored position along
// the allowed axes (the anchored position is the scroll offset: y grows as a
// vertical list scrolls towards its end, x falls as a horizontal one does).
// Every change of the offset runs the value-changed listeners with the
// normalised position. With `clamped`, the content stays inside the viewport
// (content anchored at the viewport's top-left edge).
class ScrollRect : public Component, public PointerHandler {
public:
    using ValueChanged = std::function<void(Vec2)>;

    void AddValueChangedListener(ValueChanged listener) { onValueChanged.AddListener(std::move(listener)); }
    Vec2 ContentPosition() const;
    // Moves the content and notifies when the position changed.
    void SetContentPosition(Vec2 position);
    // 0..1 along each axis: 0 at the start (top / left), 1 at the end.
    Vec2 NormalizedPosition(float screenWidth, float screenHeight) const;
    bool IsDragging() const { return dragging; }
    // How far the content may move: content size minus viewport size, per axis
    // (never negative), in design units on a screen of this size.
    Vec2 ScrollRange(float screenWidth, float screenHeight) const;
    // The content while it is a live node of the scene; script code may destroy it
    // while the area still names it.
    SceneNode* LiveContent() const;

    unsigned Events() const override { return Event::BeginDrag | Event::Drag | Event::EndDrag; }
    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;

    SceneNode* content = nullptr;
    SceneNode* viewport = nullptr;  // this node when none
    bool horizontal = true;
    bool vertical = true;
    bool clamped = false;
    UiEvent<Vec2> onValueChanged;

private:
    bool dragging = false;
};

}  // namespace brindle
