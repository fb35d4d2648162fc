/*
 * Provides what the concrete groups share: choosing the children, storing totals, placing
 * rectangles and noticing changes. CalculateLayout gathers the children and the node's size, and
 * SetLayout reuses that child list, so it must follow a CalculateLayout with no child destroyed in
 * between. LateUpdate compares a hash of the current inputs with the one Laid stored, and starts a
 * rebuild from the top of the chain when they differ or the group is dirty.
 */
#include "ui/LayoutGroup.h"

#include <bit>
#include <cstring>

#include "platform/engine/SceneNode.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutRebuilder.h"

namespace brindle {

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// FNV-1a over the bytes of one value after another.
class Digest {
public:
    // Hashes the object's raw bytes, so T should be trivially copyable and free of padding bytes,
    // whose contents are unspecified.
    template <typename T>
    Digest& Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes) hash_ = (hash_ ^ byte) * 1099511628211ull;
        return *this;
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// A disabled LayoutElement does not exclude its child, even with ignoreLayout set.
bool TakesPart(const SceneNode& child) {
    if (!child.ActiveSelf() || !const_cast<SceneNode&>(child).Rect()) return false;
    const auto* element = child.GetComponent<LayoutElement>();
    return !(element && element->IsActiveAndEnabled() && element->ignoreLayout);
}

}  // namespace

void LayoutGroup::CollectChildren() {
    children_.clear();
    for (const auto& child : Node().Children()) {
        if (TakesPart(*child)) children_.push_back(child.get());
    }
}

void LayoutGroup::CalculateLayout(int axis) {
    CollectChildren();
    size_ = LayoutRebuilder::RectSize(Node());
    Calculate(axis);
}

void LayoutGroup::SetLayout(int axis) {
    // The parent's placements of this pass may have resized the node.
    size_ = LayoutRebuilder::RectSize(Node());
    Arrange(axis);
}

void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
    min_[axis] = min;
    preferred_[axis] = preferred;
    flexible_[axis] = flexible;
}

float LayoutGroup::Padding(int axis) const {
    return static_cast<float>(axis == 0 ? padding.left + padding.right : padding.top + padding.bottom);
}

// The alignment values run row by row through a 3 by 3 grid: value 5 gives 5 % 3 = 2, so 1
// horizontally, and 5 / 3 = 1, so 0.5 vertically.
float LayoutGroup::Alignment(int axis) const {
    const int anchor = static_cast<int>(childAlignment);
    return static_cast<float>(axis == 0 ? anchor % 3 : anchor / 3) * 0.5f;
}

// Size 200 with padding 10 on both sides and content 80 leaves 100; centred, the content starts at
// 10 + 50 = 60. Content too large gives a negative surplus, which moves a centred or end-aligned
// start backwards.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    const float surplus = Size(axis) - (requiredWithoutPadding + Padding(axis));
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * Alignment(axis);
}

void LayoutGroup::Place(SceneNode& child, int axis, float position, float size) {
    RectTransform& rect = child.EnsureRect();
    rect.anchorMin = rect.anchorMax = {0, 1};
    if (size >= 0) At(rect.sizeDelta, axis) = size;
    const float extent = At(rect.sizeDelta, axis);
    // anchoredPosition locates the pivot, and y grows upwards from the top-left anchor: position
    // 10, height 40 and pivot 0.5 give -10 - 20 = -30.
    At(rect.anchoredPosition, axis) = axis == 0 ? position + extent * rect.pivot.x : -position - extent * (1 - rect.pivot.y);
}

// Hashing child pointers in order catches added, removed and reordered children. anchoredPosition
// is left out on purpose, and the group's own fields are not covered either.
std::uint64_t LayoutGroup::Inputs() const {
    Digest digest;
    digest.Add(LayoutRebuilder::RectSize(Node()));
    for (const auto& child : Node().Children()) {
        digest.Add(child.get()).Add(child->ActiveSelf());
        if (const RectTransform* rect = child->Rect()) {
            digest.Add(rect->anchorMin).Add(rect->anchorMax).Add(rect->pivot).Add(rect->sizeDelta);
        }
        if (const auto* element = child->GetComponent<LayoutElement>()) {
            digest.Add(element->Enabled()).Add(element->ignoreLayout);
            for (int axis = 0; axis < 2; ++axis) {
                digest.Add(element->Min(axis)).Add(element->Preferred(axis)).Add(element->Flexible(axis));
            }
        }
    }
    return digest.Value();
}

// Must run after both axes are placed, because placing writes anchors and sizes that are
// themselves hashed; an earlier hash would trigger another rebuild next frame.
void LayoutGroup::Laid() {
    inputs_ = Inputs();
    dirty_ = false;
}

void LayoutGroup::LateUpdate() {
    if (!dirty_ && Inputs() == inputs_) return;
    LayoutRebuilder::ForceRebuildLayoutImmediate(LayoutRebuilder::LayoutRoot(Node()));
    // A group outside its root's reach (the root inactive) still counts as laid.
    if (dirty_) Laid();
}

}  // namespace brindle
