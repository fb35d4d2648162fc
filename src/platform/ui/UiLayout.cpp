/*
 * Works out UI geometry from the node tree on every call, with nothing cached. DesignRect climbs
 * to the nearest canvas and applies ChildRect on the way back down, and ToScreen then scales the
 * result and flips y.
 */
#include "platform/ui/UiLayout.h"

#include "platform/engine/SceneNode.h"
#include "platform/ui/Canvas.h"

namespace brindle {

Canvas* UiLayout::FindCanvas(const SceneNode& node) {
    for (const SceneNode* at = &node; at; at = at->Parent()) {
        if (auto* canvas = at->GetComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

float UiLayout::CanvasScale(float screenWidth) { return screenWidth / Canvas::referenceWidth; }

UiRect UiLayout::CanvasDesignRect(float screenWidth, float screenHeight) {
    // A 540 by 960 screen has scale 0.5, so its canvas is 1080 by 1920 design units.
    return {0, 0, Canvas::referenceWidth, screenHeight / CanvasScale(screenWidth)};
}

// Along x, a parent at 0 with width 1000, anchors 0.25 and 0.75, sizeDelta -100, pivot 0.5 and
// anchoredPosition 20 give minX 250, spanX 500, width 400, pivotX 520 and a left edge of 320.
UiRect UiLayout::ChildRect(const UiRect& parent, const RectTransform& rect) {
    float minX = parent.x + rect.anchorMin.x * parent.width;
    float minY = parent.y + rect.anchorMin.y * parent.height;
    float spanX = (rect.anchorMax.x - rect.anchorMin.x) * parent.width;
    float spanY = (rect.anchorMax.y - rect.anchorMin.y) * parent.height;
    float width = spanX + rect.sizeDelta.x;
    float height = spanY + rect.sizeDelta.y;
    float pivotX = minX + rect.pivot.x * spanX + rect.anchoredPosition.x;
    float pivotY = minY + rect.pivot.y * spanY + rect.anchoredPosition.y;
    return {pivotX - rect.pivot.x * width, pivotY - rect.pivot.y * height, width, height};
}

std::optional<UiRect> UiLayout::DesignRect(SceneNode& node, float screenWidth, float screenHeight) {
    if (node.GetComponent<Canvas>()) return CanvasDesignRect(screenWidth, screenHeight);
    if (!node.Parent()) return std::nullopt;
    auto parent = DesignRect(*node.Parent(), screenWidth, screenHeight);
    if (!parent) return std::nullopt;
    const RectTransform* rect = node.Rect();
    return rect ? ChildRect(*parent, *rect) : *parent;
}

std::optional<UiRect> UiLayout::ScreenRect(SceneNode& node, float screenWidth, float screenHeight) {
    auto design = DesignRect(node, screenWidth, screenHeight);
    if (!design) return std::nullopt;
    return ToScreen(*design, screenWidth, screenHeight);
}

UiRect UiLayout::ToScreen(const UiRect& design, float screenWidth, float screenHeight) {
    float scale = CanvasScale(screenWidth);
    // The design's top edge, y + height, becomes the screen's y: with scale 0.5 and screenHeight
    // 1000, y 100 and height 200 give 850.
    return {design.x * scale, screenHeight - (design.y + design.height) * scale, design.width * scale,
            design.height * scale};
}

Vec2 UiLayout::ScreenDeltaToDesign(Vec2 delta, float screenWidth) {
    float scale = CanvasScale(screenWidth);
    return {delta.x / scale, -delta.y / scale};
}

float UiLayout::WorldRotationZ(const SceneNode& node) {
    float degrees = 0;
    for (const SceneNode* at = &node; at; at = at->Parent()) {
        degrees += const_cast<SceneNode*>(at)->GetTransform().eulerAngles.z;
    }
    return degrees;
}

void UiLayout::SetWorldRotationZ(SceneNode& node, float degrees) {
    float inherited = node.Parent() ? WorldRotationZ(*node.Parent()) : 0.0f;
    // For 90 degrees under ancestors that add up to 30, the node itself stores 60.
    node.GetTransform().eulerAngles.z = degrees - inherited;
}

}  // namespace brindle
