/*
 * Turns pointer positions into handler calls. A position is hit-tested against a freshly built
 * draw list, and the node hit is searched upwards for a component that wants the event.
 * PointerDown stores the press, click and drag targets, PointerMove turns movement into a drag,
 * and PointerUp ends both and clears the targets. The stored handlers are plain pointers whose
 * objects may be destroyed between inputs, so Alive looks them up in the scene before they are
 * called again.
 */
#include "platform/ui/UiEventSystem.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiDrawList.h"

namespace brindle {

namespace {

bool Wants(const Component& component, PointerHandler::Event event, PointerHandler*& out) {
    auto* handler = dynamic_cast<PointerHandler*>(const_cast<Component*>(&component));
    if (!handler || !component.IsActiveAndEnabled() || !(handler->Events() & event)) return false;
    out = handler;
    return true;
}

bool Contains(const SceneNode& node, const PointerHandler* handler) {
    for (const auto& component : node.Components()) {
        if (dynamic_cast<const PointerHandler*>(component.get()) == handler) return true;
    }
    for (const auto& child : node.Children()) {
        if (Contains(*child, handler)) return true;
    }
    return false;
}

}  // namespace

UiEventSystem::UiEventSystem(Engine& engine, float screenWidth, float screenHeight)
    : engine_(engine), screenWidth_(screenWidth), screenHeight_(screenHeight) {}

void UiEventSystem::SetScreenSize(float width, float height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

SceneNode* UiEventSystem::Raycast(Vec2 position) const {
    auto items = UiDrawList::Build(engine_, screenWidth_, screenHeight_);
    // Later items cover earlier ones, so the first match from the back is the topmost.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->hittable && it->graphic->raycastTarget && it->screenRect.Contains(position) && it->InClip(position))
            return it->node;
    }
    return nullptr;
}

PointerHandler* UiEventSystem::HandlerFor(SceneNode* hit, PointerHandler::Event event) const {
    // A press on a label inside a button reaches the button this way. The nearest node wins, and
    // on one node the first matching component; a null hit gives nullptr.
    for (SceneNode* node = hit; node; node = node->Parent()) {
        PointerHandler* handler = nullptr;
        for (const auto& component : node->Components()) {
            if (Wants(*component, event, handler)) return handler;
        }
    }
    return nullptr;
}

// Walks the scene and only compares addresses, so the handler passed in may already be destroyed.
bool UiEventSystem::Alive(PointerHandler* handler) const {
    if (!handler) return false;
    for (const auto& root : engine_.Roots()) {
        if (Contains(*root, handler)) return true;
    }
    return false;
}

// Moves lastPosition_ too, so it must run once per input: a second call at the same position would
// report a zero delta.
PointerEventData UiEventSystem::MakeEvent(Vec2 position) {
    PointerEventData event{position, {position.x - lastPosition_.x, position.y - lastPosition_.y},
                           pressPosition_, screenWidth_, screenHeight_};
    lastPosition_ = position;
    return event;
}

void UiEventSystem::UpdateHover(SceneNode* hit, const PointerEventData& event) {
    PointerHandler* now = HandlerFor(hit, PointerHandler::Enter);
    if (now == hovered_) return;
    if (Alive(hovered_)) hovered_->OnPointerExit(event);
    hovered_ = now;
    if (hovered_) hovered_->OnPointerEnter(event);
}

void UiEventSystem::PointerMove(Vec2 position) {
    PointerEventData event = MakeEvent(position);
    SceneNode* hit = Raycast(position);
    UpdateHover(hit, event);
    if (PointerHandler* mover = HandlerFor(hit, PointerHandler::Move)) mover->OnPointerMove(event);
    if (!pressed_ || !Alive(dragTarget_)) return;
    if (!dragging_) {
        float dx = position.x - pressPosition_.x, dy = position.y - pressPosition_.y;
        // Straight-line distance from the press, not from the last move: 6 across and 8 down make
        // 10, which meets the default threshold and begins the drag.
        if (std::hypot(dx, dy) < dragThreshold) return;
        dragging_ = true;
        dragTarget_->OnBeginDrag(event);
    }
    // Looked up again because OnBeginDrag may have destroyed the handler.
    if (Alive(dragTarget_)) dragTarget_->OnDrag(event);
}

void UiEventSystem::PointerDown(Vec2 position) {
    // A second press without a release first ends the earlier one, so its targets are not
    // overwritten before their up and end-drag calls.
    if (pressed_) PointerUp(position);
    pressPosition_ = position;
    PointerEventData event = MakeEvent(position);
    SceneNode* hit = Raycast(position);
    InputField::PressedOn(hit);
    UpdateHover(hit, event);
    pressed_ = true;
    dragging_ = false;
    pressTarget_ = HandlerFor(hit, PointerHandler::Down);
    clickTarget_ = HandlerFor(hit, PointerHandler::Click);
    dragTarget_ = HandlerFor(hit, PointerHandler::Drag);
    if (pressTarget_) pressTarget_->OnPointerDown(event);
}

void UiEventSystem::PointerUp(Vec2 position) {
    if (!pressed_) return;
    PointerEventData event = MakeEvent(position);
    pressed_ = false;
    if (Alive(pressTarget_)) pressTarget_->OnPointerUp(event);
    bool wasDragging = dragging_;
    dragging_ = false;
    if (wasDragging && Alive(dragTarget_)) dragTarget_->OnEndDrag(event);
    // Tested after the up and end-drag calls, so the click is judged on the UI as they left it.
    SceneNode* hit = Raycast(position);
    if (!wasDragging && clickTarget_ && Alive(clickTarget_) && HandlerFor(hit, PointerHandler::Click) == clickTarget_) {
        clickTarget_->OnPointerClick(event);
    }
    pressTarget_ = clickTarget_ = dragTarget_ = nullptr;
}

void UiEventSystem::Tap(Vec2 position) {
    PointerDown(position);
    PointerUp(position);
}

}  // namespace brindle
