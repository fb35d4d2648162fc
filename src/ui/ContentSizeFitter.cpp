/*
 * Fits a node's rect to its measured content: SetLayout sets one axis, and LateUpdate rebuilds
 * from the layout root when the fitter is dirty.
 */
#include "ui/ContentSizeFitter.h"

#include "platform/engine/SceneNode.h"
#include "ui/LayoutRebuilder.h"

namespace brindle {

void ContentSizeFitter::SetLayout(int axis) {
    const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    if (fit == FitMode::Unconstrained) return;
    SceneNode& node = Node();
    const float size = fit == FitMode::MinSize ? LayoutRebuilder::MinSize(node, axis) : LayoutRebuilder::PreferredSize(node, axis);
    RectTransform& rect = node.EnsureRect();
    // The size with the anchors as they are: stretched anchors already give the parent's span.
    const Vec2 parent = node.Parent() ? LayoutRebuilder::RectSize(*node.Parent()) : Vec2{};
    // Anchors from 0 to 1 in a parent 200 wide turn a wanted 260 into 260 - 200 = 60; coinciding
    // anchors give 260.
    if (axis == 0) {
        rect.sizeDelta.x = size - (rect.anchorMax.x - rect.anchorMin.x) * parent.x;
    } else {
        rect.sizeDelta.y = size - (rect.anchorMax.y - rect.anchorMin.y) * parent.y;
    }
}

void ContentSizeFitter::LateUpdate() {
    if (!dirty_) return;
    LayoutRebuilder::ForceRebuildLayoutImmediate(LayoutRebuilder::LayoutRoot(Node()));
    // Cleared after the rebuild, so marks set during it do not cause another one next frame.
    dirty_ = false;
}

}  // namespace brindle
