/*
 * Lays children out in one line by summing their sizes along the line and taking the largest
 * across it. Calculate stores those totals, and SetAlong then compares them with the node's actual
 * size to decide how far children grow from minimum to preferred and how surplus is shared. Both
 * passes read children through ChildSizes, so the sums and the placements agree only while the
 * children's sizes stay the same between them.
 */
#include "ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/engine/SceneNode.h"
#include "ui/LayoutRebuilder.h"

namespace brindle {

namespace {

float Along(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::ChildSizes(SceneNode& child, int axis) const {
    Sizes sizes{};
    if (Controls(axis)) {
        sizes = {LayoutRebuilder::MinSize(child, axis), LayoutRebuilder::PreferredSize(child, axis),
                 LayoutRebuilder::FlexibleSize(child, axis)};
    } else {
        // An uncontrolled child has equal minimum and preferred sizes, so it never shrinks. Rect()
        // is not null for collected children.
        sizes.min = sizes.preferred = Along(child.Rect()->sizeDelta, axis);
    }
    // Applies to uncontrolled children too: their cell grows while they keep their own size inside
    // it.
    if (Expands(axis)) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::Calculate(int axis) {
    const float inset = Padding(axis);
    float min = inset, preferred = inset, flexible = 0;
    for (SceneNode* child : Children()) {
        const Sizes sizes = ChildSizes(*child, axis);
        if (Across(axis)) {
            min = std::max(min, sizes.min + inset);
            preferred = std::max(preferred, sizes.preferred + inset);
            flexible = std::max(flexible, sizes.flexible);
        } else {
            min += sizes.min + spacing;
            preferred += sizes.preferred + spacing;
            flexible += sizes.flexible;
        }
    }
    // The loop adds spacing after each child, so the last one is taken back: padding 8, minimums
    // 20 and 30 and spacing 10 give 8 + 30 + 40 - 10 = 68.
    if (!Across(axis) && !Children().empty()) {
        min -= spacing;
        preferred -= spacing;
    }
    SetTotals(axis, min, std::max(min, preferred), flexible);
}

void HorizontalOrVerticalLayoutGroup::Arrange(int axis) {
    Across(axis) ? SetAcross(axis) : SetAlong(axis);
}

void HorizontalOrVerticalLayoutGroup::PlaceInCell(SceneNode& child, int axis, float position, float cell) const {
    if (Controls(axis)) {
        Place(child, axis, position, cell);
    } else {
        // A child of 40 in a cell of 100, centred, moves by 60 * 0.5 = 30. Size -1 tells Place to
        // leave its size alone.
        Place(child, axis, position + (cell - Along(child.Rect()->sizeDelta, axis)) * Alignment(axis), -1);
    }
}

void HorizontalOrVerticalLayoutGroup::SetAcross(int axis) {
    const float size = Size(axis);
    const float inner = size - Padding(axis);
    for (SceneNode* child : Children()) {
        const Sizes sizes = ChildSizes(*child, axis);
        // With inner 100, minimum 20 and preferred 60, an inflexible child gets 60 and a flexible
        // one 100. The inner max keeps the upper bound from falling below the lower, as std::clamp
        // requires.
        const float room = std::clamp(inner, sizes.min, std::max(sizes.min, sizes.flexible > 0 ? size : sizes.preferred));
        PlaceInCell(*child, axis, StartOffset(axis, room), room);
    }
}

void HorizontalOrVerticalLayoutGroup::SetAlong(int axis) {
    const float size = Size(axis);
    float position = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float perFlexible = 0;
    const float surplus = size - PreferredSize(axis);
    if (surplus > 0) {
        if (FlexibleSize(axis) == 0) {
            // StartOffset adds the padding itself, so it is removed from the total first.
            position = StartOffset(axis, PreferredSize(axis) - Padding(axis));
        } else {
            // A surplus of 60 over a flexible total of 3 gives each unit 20.
            perFlexible = surplus / FlexibleSize(axis);
        }
    }
    // Between min and preferred sizes as far as the room goes.
    float towardsPreferred = 0;
    // Equal totals would divide by zero. Otherwise minimum 100, preferred 200 and size 150 yield
    // 0.5, and each child goes half of its own way.
    if (MinSize(axis) != PreferredSize(axis)) {
        towardsPreferred = std::clamp((size - MinSize(axis)) / (PreferredSize(axis) - MinSize(axis)), 0.0f, 1.0f);
    }
    for (SceneNode* child : Children()) {
        const Sizes sizes = ChildSizes(*child, axis);
        const float childSize = sizes.min + (sizes.preferred - sizes.min) * towardsPreferred + sizes.flexible * perFlexible;
        PlaceInCell(*child, axis, position, childSize);
        position += childSize + spacing;
    }
}

}  // namespace brindle
