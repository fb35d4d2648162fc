#pragma once

#include "platform/ui/PointerHandler.h"

namespace brindle {

class Component;
class Engine;
class SceneNode;

// Turns one pointer's raw input (moves, presses, releases in screen pixels)
// into UI events by hit-testing the active UI tree from the top down. Press,
// release and click go to the handler found at the press; a click needs the
// release over the same handler and no drag in between. A drag begins once the
// pointer has moved dragThreshold pixels from the press.
class UiEventSystem {
public:
    UiEventSystem(Engine& engine, float screenWidth, float screenHeight);

    void SetScreenSize(float width, float height);
    void PointerMove(Vec2 position);
    void PointerDown(Vec2 position);
    void PointerUp(Vec2 position);
    // Down then up at one point.
    void Tap(Vec2 position);

    // The topmost node whose raycast-target graphic contains the point.
    SceneNode* Raycast(Vec2 position) const;

    float dragThreshold = 10;

private:
    PointerEventData MakeEvent(Vec2 position);
    PointerHandler* HandlerFor(SceneNode* hit, PointerHandler::Event event) const;
    void UpdateHover(SceneNode* hit, const PointerEventData& event);
    // The handler still exists (its node was not destroyed meanwhile).
    bool Alive(PointerHandler* handler) const;

    Engine& engine_;
    float screenWidth_, screenHeight_;
    Vec2 lastPosition_, pressPosition_;
    bool pressed_ = false, dragging_ = false;
    PointerHandler* hovered_ = nullptr;
    PointerHandler* pressTarget_ = nullptr;
    PointerHandler* clickTarget_ = nullptr;
    PointerHandler* dragTarget_ = nullptr;
};

}  // namespace brindle
