#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"

namespace brindle {

class SceneNode;

// Arranges the children of its node (those with a rectangle, active, not
// ignoring layout) inside the node's rectangle less the padding. A layout is
// worked out per axis (0 horizontal, 1 vertical), for the whole subtree below
// the topmost group of a chain at a time (LayoutRebuilder): first each
// group's sizes from the bottom up (CalculateLayout), then the placements
// from the top down (SetLayout). Children placed get anchors and pivot-free
// positions from the group's top-left corner.
//
// A group lays out again at the end of a frame (LateUpdate) when its
// rectangle, its children or their sizes changed, or after SetDirty (call it
// after changing a field); moving a child by its position alone does not
// count, so a tween may carry a child off until the next change.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAlignment childAlignment = TextAlignment::UpperLeft;

    void SetDirty() { dirty_ = true; }

    // Totals of the last CalculateLayout along an axis: what the group asks of its own parent.
    float MinSize(int axis) const { return min_[axis]; }
    float PreferredSize(int axis) const { return preferred_[axis]; }
    float FlexibleSize(int axis) const { return flexible_[axis]; }

    // Sets the totals along the axis from the children's sizes (bottom-up pass).
    void CalculateLayout(int axis);
    // Places the children along the axis (top-down pass).
    void SetLayout(int axis);
    // Remembers the inputs of this layout, so LateUpdate sees the next change.
    void Laid();

protected:
    virtual void Calculate(int axis) = 0;
    virtual void Arrange(int axis) = 0;
    void LateUpdate() override;
    void OnEnable() override { dirty_ = true; }

    const std::vector<SceneNode*>& Children() const { return children_; }
    void SetTotals(int axis, float min, float preferred, float flexible);
    float Padding(int axis) const;
    // The node's own size along the axis, as at the start of the pass.
    float Size(int axis) const { return axis == 0 ? size_.x : size_.y; }
    // 0, 0.5 or 1: where leftover room goes along the axis (start, middle, end).
    float Alignment(int axis) const;
    // Where content of this size starts along the axis, padding and alignment applied.
    float StartOffset(int axis, float requiredWithoutPadding) const;
    // Puts a child at `position` from the top-left corner along the axis; sets its size when size >= 0.
    static void Place(SceneNode& child, int axis, float position, float size);

private:
    void CollectChildren();
    std::uint64_t Inputs() const;

    std::vector<SceneNode*> children_;
    Vec2 size_;
    float min_[2] = {0, 0}, preferred_[2] = {0, 0}, flexible_[2] = {0, 0};
    std::uint64_t inputs_ = 0;
    bool dirty_ = true;
};

}  // namespace brindle
