#pragma once

#include "ui/LayoutGroup.h"

namespace brindle {

// A row (horizontal) or column (vertical) of children, `spacing` apart.
// Along the row each child takes its size (its sizeDelta when the group does
// not control that size, else its preferred size between min and preferred
// as room allows, plus a share of leftover room by flexible size); across it,
// the inner size clamped to the child's. Where children do not use the room,
// childAlignment places them. childForceExpand makes every child flexible
// (at least 1). Defaults as a fresh group in the editor: control and expand
// both sizes.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true, childControlHeight = true;
    bool childForceExpandWidth = true, childForceExpandHeight = true;

    bool IsVertical() const { return vertical_; }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    void Calculate(int axis) override;
    void Arrange(int axis) override;

private:
    struct Sizes {
        float min, preferred, flexible;
    };
    Sizes ChildSizes(SceneNode& child, int axis) const;
    bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
    bool Expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
    // Whether the axis runs across the row (heights of a horizontal group).
    bool Across(int axis) const { return vertical_ != (axis == 1); }
    // A child sized to its cell when the group controls the size, else aligned in it.
    void PlaceInCell(SceneNode& child, int axis, float position, float cell) const;
    void SetAcross(int axis);
    void SetAlong(int axis);

    bool vertical_;
};

}  // namespace brindle
