/*
 * Flattens the active UI into a list of draw items, back to front. Build gathers the outermost
 * canvases, sorts them by sortOrder and sends each through Walk, which goes depth-first and passes
 * rotation, alpha, hittability and clip down by value, so a node's changes reach its subtree but
 * not its siblings. The viewports list is shared by the whole walk instead and is cut back on
 * leaving each node.
 */
#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiLayout.h"

namespace brindle {

namespace {

// No clip means no limit yet: the first rectangle becomes the clip, and later ones can only shrink
// it.
std::optional<UiRect> Narrowed(const std::optional<UiRect>& clip, const UiRect& by) {
    return clip ? clip->Intersect(by) : by;
}

struct Walk {
    float screenWidth, screenHeight;
    std::vector<UiDrawItem>& out;
    // Content nodes of the scroll areas passed on the way down, with their viewports' screen rectangles.
    std::vector<std::pair<const SceneNode*, UiRect>> viewports;

    void Node(SceneNode& node, const UiRect& design, float rotation, float alpha, bool hittable,
              std::optional<UiRect> clip) {
        if (!node.ActiveInHierarchy()) return;
        if (const auto* group = node.GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled()) {
            alpha *= group->Alpha();
            hittable = hittable && group->interactable && group->blocksRaycasts;
        }
        float scale = UiLayout::CanvasScale(screenWidth);
        UiRect screen = UiLayout::ToScreen(design, screenWidth, screenHeight);
        Vec2 pivot{screen.x + screen.width * 0.5f, screen.y + screen.height * 0.5f};
        // The pivot is measured from the rectangle's bottom-left corner in design units, hence the
        // flip of y. With scale 0.5, screenHeight 1000, design y 100 and height 200, a pivot.y of
        // 0.25 gives 1000 - (100 + 50) * 0.5 = 925.
        if (const RectTransform* rect = node.Rect()) {
            pivot = {(design.x + rect->pivot.x * design.width) * scale,
                     screenHeight - (design.y + rect->pivot.y * design.height) * scale};
        }
        // The viewport cuts from the content node downwards, its own graphics included; nodes
        // between the scroll area and the content keep the wider clip.
        for (const auto& [content, viewport] : viewports) {
            if (content == &node) clip = Narrowed(clip, viewport);
        }
        for (const auto& component : node.Components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (graphic && graphic->IsActiveAndEnabled())
                out.push_back({&node, graphic, screen, pivot, rotation, alpha, hittable, clip});
        }
        // Comes after this node's own graphics were added, so the mask cuts its children and not
        // itself.
        if (const auto* mask = node.GetComponent<RectMask2D>(); mask && mask->IsActiveAndEnabled()) clip = Narrowed(clip, screen);
        const std::size_t passed = viewports.size();
        const auto* scroll = node.GetComponent<ScrollRect>();
        if (SceneNode* content = scroll ? scroll->LiveContent() : nullptr; content && scroll->IsActiveAndEnabled()) {
            SceneNode& view = scroll->viewport ? *scroll->viewport : node;
            auto viewRect = &view == &node ? screen : UiLayout::ScreenRect(view, screenWidth, screenHeight);
            if (viewRect) viewports.emplace_back(content, *viewRect);
        }
        for (const auto& child : node.Children()) {
            const RectTransform* rect = child->Rect();
            UiRect childRect = rect ? UiLayout::ChildRect(design, *rect) : design;
            Node(*child, childRect, rotation + child->GetTransform().eulerAngles.z, alpha, hittable, clip);
        }
        viewports.resize(passed);
    }
};

void CollectCanvases(SceneNode& node, std::vector<Canvas*>& canvases) {
    if (auto* canvas = node.GetComponent<Canvas>()) {
        canvases.push_back(canvas);
        return;  // a canvas below a canvas is laid out as part of its parent
    }
    for (const auto& child : node.Children()) CollectCanvases(*child, canvases);
}

}  // namespace

Color UiDrawItem::Tint() const {
    Color tint = graphic ? graphic->color : Color{};
    // Adding 0.5 rounds to nearest: a tint.a of 255 at alpha 0.5 gives 128. The clamp keeps a
    // negative alpha from reaching the cast.
    if (alpha < 1) tint.a = static_cast<std::uint8_t>(static_cast<float>(tint.a) * std::clamp(alpha, 0.0f, 1.0f) + 0.5f);
    return tint;
}

std::vector<UiDrawItem> UiDrawList::Build(Engine& engine, float screenWidth, float screenHeight) {
    std::vector<Canvas*> canvases;
    for (const auto& root : engine.Roots()) CollectCanvases(*root, canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<UiDrawItem> items;
    Walk walk{screenWidth, screenHeight, items, {}};
    for (Canvas* canvas : canvases) {
        // Skips the whole tree, canvases nested in it included, since CollectCanvases stopped at
        // this one.
        if (!canvas->IsActiveAndEnabled()) continue;
        SceneNode& node = canvas->Node();
        walk.Node(node, UiLayout::CanvasDesignRect(screenWidth, screenHeight), UiLayout::WorldRotationZ(node), 1, true,
                  std::nullopt);
    }
    return items;
}

}  // namespace brindle
