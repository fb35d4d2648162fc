/*
 * Scrolls a content node by dragging it. OnDrag converts the pointer's movement to design units,
 * adds it to the current offset, limits it when clamped and hands it to SetContentPosition, which
 * skips notifying when nothing moved. The offset is stored only in the content's RectTransform,
 * and LiveContent is asked before each use of that node.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneNode.h"
#include "platform/ui/UiLayout.h"

namespace brindle {

SceneNode* ScrollRect::LiveContent() const {
    return GetEngine().IsLiveNode(content) ? content : nullptr;
}

Vec2 ScrollRect::ContentPosition() const {
    SceneNode* live = LiveContent();
    if (!live || !live->Rect()) return {};
    return live->Rect()->anchoredPosition;
}

void ScrollRect::SetContentPosition(Vec2 position) {
    SceneNode* live = LiveContent();
    if (!live) return;
    RectTransform& rect = live->EnsureRect();
    if (rect.anchoredPosition == position) return;
    rect.anchoredPosition = position;
    onValueChanged.Invoke(position);
}

Vec2 ScrollRect::ScrollRange(float screenWidth, float screenHeight) const {
    SceneNode& view = viewport ? *viewport : Node();
    auto viewRect = UiLayout::DesignRect(view, screenWidth, screenHeight);
    SceneNode* live = LiveContent();
    auto contentRect = live ? UiLayout::DesignRect(*live, screenWidth, screenHeight) : std::nullopt;
    // A rectangle that cannot be found counts as no room to move, so a clamped drag then puts the
    // offset at 0.
    if (!viewRect || !contentRect) return {};
    return {std::max(0.0f, contentRect->width - viewRect->width),
            std::max(0.0f, contentRect->height - viewRect->height)};
}

Vec2 ScrollRect::NormalizedPosition(float screenWidth, float screenHeight) const {
    Vec2 range = ScrollRange(screenWidth, screenHeight);
    Vec2 at = ContentPosition();
    // x is negated because its offset runs below zero: -50 in a range of 200 gives 0.25. An axis
    // without range reports 0 instead of dividing by zero.
    return {range.x > 0 ? std::clamp(-at.x / range.x, 0.0f, 1.0f) : 0.0f,
            range.y > 0 ? std::clamp(at.y / range.y, 0.0f, 1.0f) : 0.0f};
}

void ScrollRect::OnBeginDrag(const PointerEventData&) { dragging = true; }

void ScrollRect::OnDrag(const PointerEventData& event) {
    if (!LiveContent() || !IsActiveAndEnabled()) return;
    Vec2 move = UiLayout::ScreenDeltaToDesign(event.delta, event.screenWidth);
    Vec2 next = ContentPosition();
    if (horizontal) next.x += move.x;
    if (vertical) next.y += move.y;
    if (clamped) {
        Vec2 range = ScrollRange(event.screenWidth, event.screenHeight);
        // Both axes are limited, even one that dragging does not move.
        next.x = std::clamp(next.x, -range.x, 0.0f);
        next.y = std::clamp(next.y, 0.0f, range.y);
    }
    SetContentPosition(next);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging = false; }

}  // namespace brindle
