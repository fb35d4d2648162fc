#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace brindle {

// Hands every pointer event on its node to listeners: press, release, click,
// and the three drag events with the event record; while dragging, onDragTo
// also gets the pointer's place in canvas design units (x right, y up, z 0),
// ready to move a dragged object there.
class PointerEvents : public Component, public PointerHandler {
public:
    unsigned Events() const override {
        return Event::Down | Event::Up | Event::Click | Event::BeginDrag | Event::Drag | Event::EndDrag;
    }
    void OnPointerDown(const PointerEventData& event) override { onPointerDown.Invoke(event); }
    void OnPointerUp(const PointerEventData& event) override { onPointerUp.Invoke(event); }
    void OnPointerClick(const PointerEventData& event) override { onPointerClick.Invoke(event); }
    void OnBeginDrag(const PointerEventData& event) override { onBeginDrag.Invoke(event); }
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override { onEndDrag.Invoke(event); }

    UiEvent<PointerEventData> onPointerDown, onPointerUp, onPointerClick, onBeginDrag, onDrag, onEndDrag;
    UiEvent<Vec3> onDragTo;
};

}  // namespace brindle
