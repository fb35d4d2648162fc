#pragma once

#include <optional>

#include "platform/ui/UiTypes.h"

namespace brindle {

class Canvas;
class SceneNode;

// Where UI nodes sit on the screen. A renderer draws the active UI tree with
// these rules (UiDrawList does the walk and applies them):
//
// 1. Every UI tree hangs below a node with a Canvas component. The canvas is
//    Canvas::referenceWidth (1080) design units wide and
//    screenHeight / scale units high, where scale = screenWidth / 1080: the
//    design is scaled uniformly to the screen width. The canvas's own
//    RectTransform is ignored; its design rectangle is (0, 0, 1080, H).
// 2. A child's design rectangle follows from its parent's rectangle P and its
//    RectTransform (y up, units of the design):
//      anchor corners  Amin = P.min + anchorMin * P.size, Amax = P.min + anchorMax * P.size
//      size            = (Amax - Amin) + sizeDelta
//      pivot point     = Amin + pivot * (Amax - Amin) + anchoredPosition
//      rectangle min   = pivot point - pivot * size
//    A node without a RectTransform passes its parent's rectangle on.
// 3. On the screen: x' = x * scale, y' = screenHeight - (y + height) * scale,
//    width' = width * scale, height' = height * scale (origin top-left, y down).
// 4. Rotation: the node's Transform eulerAngles.z (degrees, counter-clockwise
//    positive) turns what the node draws about its pivot point; rotations of
//    ancestors add up (WorldRotationZ). A renderer turning clockwise for a
//    positive angle (SDL_RenderCopyEx) passes -WorldRotationZ. Children are
//    laid out unrotated. Transform scale is not applied.
// 5. Draw order: canvases by Canvas::sortOrder (ties in scene order), then
//    each canvas's tree depth-first, parent before children, children in
//    order; later draws cover earlier ones. Only nodes active in the
//    hierarchy and enabled graphics are drawn. Pointer hit tests use the same
//    order from the top down.
class UiLayout {
public:
    // The nearest Canvas on the node or an ancestor; nullptr outside any canvas.
    static Canvas* FindCanvas(const SceneNode& node);
    static float CanvasScale(float screenWidth);
    static UiRect CanvasDesignRect(float screenWidth, float screenHeight);
    // Rule 2 applied once.
    static UiRect ChildRect(const UiRect& parent, const RectTransform& rect);
    // Design rectangle of a node inside its canvas; nullopt outside any canvas.
    static std::optional<UiRect> DesignRect(SceneNode& node, float screenWidth, float screenHeight);
    static std::optional<UiRect> ScreenRect(SceneNode& node, float screenWidth, float screenHeight);
    static UiRect ToScreen(const UiRect& design, float screenWidth, float screenHeight);
    // Screen pixels (y down) to design units (y up) for a pointer movement.
    static Vec2 ScreenDeltaToDesign(Vec2 delta, float screenWidth);

    static float WorldRotationZ(const SceneNode& node);
    // Sets the local rotation so that the world rotation about z becomes `degrees`.
    static void SetWorldRotationZ(SceneNode& node, float degrees);
};

}  // namespace brindle
