#pragma once

#include "platform/engine/Transform.h"

namespace brindle {

class SceneNode;

// Lays out a subtree at once (layout groups and content size fitters): per
// axis, horizontal first, every group's sizes from the bottom up, then the
// fitters' and groups' placements from the top down. Also the sizes a node
// asks of the group above it (Unity's LayoutUtility rules, as far as this
// shell's components go).
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(SceneNode& root);
    // Lays out the subtree of LayoutRoot(node) at the end of this frame.
    static void MarkLayoutForRebuild(SceneNode& node);
    // The node whose subtree a change at `node` lays out: the topmost of the
    // chain of ancestors carrying an active layout group, else the node itself.
    static SceneNode& LayoutRoot(SceneNode& node);

    // A child's sizes along an axis (0 horizontal, 1 vertical), in design
    // units: a LayoutElement's values where set (>= 0), else the child's own
    // layout group's totals, else an image's sprite size or a text's measured
    // size (one line's width; the height wrapped at its width) for the
    // preferred size; else 0. The preferred size is at least the minimum.
    static float MinSize(SceneNode& node, int axis);
    static float PreferredSize(SceneNode& node, int axis);
    static float FlexibleSize(SceneNode& node, int axis);

    // The node's rectangle size in design units (its sizeDelta outside a canvas).
    static Vec2 RectSize(SceneNode& node);
};

}  // namespace brindle
