/*
 * Runs the layout passes over a subtree and answers what size a node asks for. For each axis,
 * sizes are gathered from the leaves up and placements made from the root down; once both axes are
 * done, each active group and fitter records its state. Size queries prefer a LayoutElement's
 * value and then fall back to the node's content, reading group totals that the upward pass must
 * already have stored.
 */
#include "ui/LayoutRebuilder.h"

#include <algorithm>

#include "platform/engine/SceneNode.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "ui/ContentSizeFitter.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"

namespace brindle {

namespace {

template <typename T>
T* Active(const SceneNode& node) {
    T* found = node.GetComponent<T>();
    // A disabled component counts as absent, so callers move on to their next source.
    return found && found->IsActiveAndEnabled() ? found : nullptr;
}

void Calculate(SceneNode& node, int axis) {
    if (!node.ActiveInHierarchy()) return;
    // Children go first because a group's totals are built from the totals of the groups below it.
    for (const auto& child : node.Children()) Calculate(*child, axis);
    if (auto* group = Active<LayoutGroup>(node)) group->CalculateLayout(axis);
}

void Set(SceneNode& node, int axis) {
    if (!node.ActiveInHierarchy()) return;
    // The fitter goes before the group, which rereads the node's size in SetLayout and so sees any
    // size the fitter set.
    if (auto* fitter = Active<ContentSizeFitter>(node)) fitter->SetLayout(axis);
    if (auto* group = Active<LayoutGroup>(node)) group->SetLayout(axis);
    for (const auto& child : node.Children()) Set(*child, axis);
}

void Remember(SceneNode& node) {
    if (!node.ActiveInHierarchy()) return;
    if (auto* fitter = Active<ContentSizeFitter>(node)) fitter->Laid();
    if (auto* group = Active<LayoutGroup>(node)) group->Laid();
    for (const auto& child : node.Children()) Remember(*child);
}

// A LayoutElement's value along the axis, when it sets one.
float Declared(SceneNode& node, float (LayoutElement::*value)(int) const, int axis) {
    const auto* element = Active<LayoutElement>(node);
    return element ? (element->*value)(axis) : -1;
}

// A label's size as the renderer's fonts measure it: one line's width, and
// the height wrapped at the width it has been given; 0 with no renderer.
float TextSize(SceneNode& node, const Text& text, int axis) {
    SceneRenderer* renderer = SceneRenderer::Current();
    if (!renderer) return 0;
    if (axis == 0) return renderer->MeasureText(text, 0).x;
    // Needs the final width, which is why heights are worked out after the horizontal placements.
    return renderer->MeasureText(text, LayoutRebuilder::RectSize(node).x).y;
}

// What the node's own content asks for: its group's totals, its sprite's or its text's size.
float ContentSize(SceneNode& node, int axis) {
    // The order decides for nodes holding several: a group with a background image asks for its
    // totals, not the sprite's size.
    if (const auto* group = Active<LayoutGroup>(node)) return group->PreferredSize(axis);
    if (const auto* image = Active<Image>(node); image && image->sprite) {
        return static_cast<float>(axis == 0 ? image->sprite->width : image->sprite->height);
    }
    const auto* text = Active<Text>(node);
    return text ? TextSize(node, *text, axis) : 0;
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(SceneNode& root) {
    // Width is completed before height starts. Calculating both axes first would wrap text and
    // count flexible grid rows at outdated widths.
    for (int axis = 0; axis < 2; ++axis) {
        Calculate(root, axis);
        Set(root, axis);
    }
    Remember(root);
}

// Nothing is laid out here; the marked root does so in a later update. A root with neither an
// active group nor an active fitter is left unchanged.
void LayoutRebuilder::MarkLayoutForRebuild(SceneNode& node) {
    SceneNode& root = LayoutRoot(node);
    if (auto* group = Active<LayoutGroup>(root)) group->SetDirty();
    if (auto* fitter = Active<ContentSizeFitter>(root)) fitter->SetDirty();
}

// Climbs only while the direct parent has an active group, so a plain node in between ends the
// chain.
SceneNode& LayoutRebuilder::LayoutRoot(SceneNode& node) {
    SceneNode* root = &node;
    while (root->Parent() && Active<LayoutGroup>(*root->Parent())) root = root->Parent();
    return *root;
}

float LayoutRebuilder::MinSize(SceneNode& node, int axis) {
    // A declared 0 counts as a value; only negative ones fall through. Sprites and text set no
    // minimum, so they can shrink to 0.
    if (float declared = Declared(node, &LayoutElement::Min, axis); declared >= 0) return declared;
    const auto* group = Active<LayoutGroup>(node);
    return group ? group->MinSize(axis) : 0;
}

float LayoutRebuilder::PreferredSize(SceneNode& node, int axis) {
    float preferred = Declared(node, &LayoutElement::Preferred, axis);
    if (preferred < 0) preferred = ContentSize(node, axis);
    // A preferred size of 50 with a minimum of 80 yields 80, which keeps the range between them
    // valid for the groups.
    return std::max(MinSize(node, axis), preferred);
}

float LayoutRebuilder::FlexibleSize(SceneNode& node, int axis) {
    if (float declared = Declared(node, &LayoutElement::Flexible, axis); declared >= 0) return declared;
    const auto* group = Active<LayoutGroup>(node);
    return group ? group->FlexibleSize(axis) : 0;
}

Vec2 LayoutRebuilder::RectSize(SceneNode& node) {
    const int width = Screen::Width(), height = Screen::Height();
    // Until the screen has a size, a 1080 by 1920 one stands in, so layout can already run.
    const auto rect = width > 0 && height > 0 ? UiLayout::DesignRect(node, static_cast<float>(width), static_cast<float>(height))
                                              : UiLayout::DesignRect(node, 1080, 1920);
    if (rect) return {rect->width, rect->height};
    // Without a design rectangle the node's own sizeDelta is used, and a node with no rectangle at
    // all gets a default Vec2.
    return node.Rect() ? node.Rect()->sizeDelta : Vec2{};
}

}  // namespace brindle
