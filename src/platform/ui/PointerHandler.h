#pragma once

#include "platform/engine/Transform.h"

namespace brindle {

// One pointer event as UiEventSystem delivers it. Positions are screen pixels
// (origin top-left, y down); the screen size lets a handler find its own
// rectangle with UiLayout.
struct PointerEventData {
    Vec2 position;
    Vec2 delta;          // movement since the previous event of this pointer
    Vec2 pressPosition;  // where the current press began
    float screenWidth = 0;
    float screenHeight = 0;
};

// Pointer callbacks of a UI component. A component derives from Component
// and from this, and says in Events() which callbacks it wants: each event goes
// to the nearest node, from the one hit upwards, with a component that wants it.
class PointerHandler {
public:
    enum Event : unsigned {
        Down = 1u << 0, Up = 1u << 1, Enter = 1u << 2, Exit = 1u << 3, Move = 1u << 4,
        Click = 1u << 5, BeginDrag = 1u << 6, Drag = 1u << 7, EndDrag = 1u << 8,
    };

    virtual ~PointerHandler() = default;
    virtual unsigned Events() const = 0;

    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerMove(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace brindle
