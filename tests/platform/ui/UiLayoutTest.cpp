/*
 * Checks UI geometry from anchors to screen pixels, and the draw list built from it. ChildRect is
 * tested alone on a table; the other tests build a node tree under canvases and read DesignRect,
 * ScreenRect, UiDrawList::Build and Raycast. Design units have y going up and are 1080 wide, while
 * screen rectangles have y going down, so the expected values often pass through a flip. Clips
 * turns the draw list into text by node name, so that the clipping tests can compare whole scenes
 * at once.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TestEngine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiLayout.h"

namespace brindle {
namespace {

RectTransform Rect(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    return {anchorMin, anchorMax, pivot, position, size};
}

TEST(UiLayoutRect, AnchorsPivotPositionAndSizeTable) {
    const UiRect parent{0, 0, 1000, 2000};
    struct Case {
        const char* what;
        RectTransform rect;
        UiRect expected;
    };
    // The size is the parent's span between the anchors plus the given size; the pivot then sits
    // at the same fraction of that span, moved by the position. For "stretched, inset" the width
    // is 1000 - 40 = 960 and the left edge 500 - 480 = 20. For "top-left pivot" the pivot is at y
    // 2000 - 100 = 1900 and is the top edge, so the bottom is 1900 - 80 = 1820.
    const Case cases[] = {
        {"centred", Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}), {450, 975, 100, 50}},
        {"moved", Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}), {460, 955, 100, 50}},
        {"stretched", Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), {0, 0, 1000, 2000}},
        {"stretched, inset", Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}), {20, 30, 960, 1940}},
        {"top-left pivot", Rect({0, 1}, {0, 1}, {0, 1}, {0, -100}, {300, 80}), {0, 1820, 300, 80}},
        {"bottom strip", Rect({0, 0}, {1, 0}, {0.5f, 0}, {0, 240}, {-200, 24}), {100, 240, 800, 24}},
        {"fill at 37.5%", Rect({0, 0}, {0.375f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), {0, 0, 375, 2000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiLayout::ChildRect(parent, c.rect), c.expected) << c.what;
    }
}

class UiTreeTest : public ::testing::Test {
protected:
    SceneNode* Box(const char* name, SceneNode* parent, Vec2 position, Vec2 size) {
        SceneNode* node = t.engine().CreateNode(name, parent);
        node->EnsureRect() = Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        node->AddComponent<Image>();
        return node;
    }

    test::TestEngine t;
};

TEST_F(UiTreeTest, DesignScalesToTheScreenWidthAndFlipsToScreenRows) {
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
    SceneNode* box = Box("Box", canvas, {0, 0}, {1080, 100});
    // 720x1280: scale 2/3, the canvas is 1920 design units high.
    EXPECT_EQ(UiLayout::DesignRect(*box, 720, 1280), (UiRect{0, 910, 1080, 100}));
    auto screen = UiLayout::ScreenRect(*box, 720, 1280);
    ASSERT_TRUE(screen);
    EXPECT_FLOAT_EQ(screen->x, 0);
    EXPECT_FLOAT_EQ(screen->width, 720);
    EXPECT_FLOAT_EQ(screen->height, 100.0f * 2 / 3);
    // The screen's middle row less half the scaled height; y names the top edge here.
    EXPECT_FLOAT_EQ(screen->y, 640 - 100.0f / 3);
    // A node under no canvas has no screen rectangle.
    EXPECT_FALSE(UiLayout::ScreenRect(*t.engine().CreateNode("Loose"), 720, 1280));
}

TEST_F(UiTreeTest, DrawListOrdersCanvasesThenTreesAndSkipsInactive) {
    // Created first but with the higher order, so its box must come last in the list.
    SceneNode* top = Canvas::CreateRoot(t.engine(), "CanvasTop", 100);
    SceneNode* ui = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
    SceneNode* a = Box("A", ui, {0, 0}, {10, 10});
    SceneNode* a1 = Box("A1", a, {0, 0}, {5, 5});
    SceneNode* hidden = Box("Hidden", ui, {0, 0}, {10, 10});
    Box("HiddenChild", hidden, {0, 0}, {10, 10});
    hidden->SetActive(false);
    SceneNode* b = Box("B", ui, {0, 0}, {10, 10});
    SceneNode* t1 = Box("T1", top, {0, 0}, {10, 10});
    auto items = UiDrawList::Build(t.engine(), 1080, 1920);
    std::vector<SceneNode*> order;
    for (const auto& item : items) order.push_back(item.node);
    // Parents come before their children and siblings in order of creation. Hidden takes its child
    // out with it, and the canvas roots have no items of their own.
    EXPECT_EQ(order, (std::vector<SceneNode*>{a, a1, b, t1}));
}

TEST_F(UiTreeTest, RotationsAddUpAndWorldRotationCanBeSet) {
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
    SceneNode* panel = Box("Panel", canvas, {0, 0}, {100, 100});
    SceneNode* spinner = Box("Spinner", panel, {100, 0}, {50, 10});
    panel->GetTransform().eulerAngles.z = 30;
    spinner->GetTransform().eulerAngles.z = -45;
    EXPECT_FLOAT_EQ(UiLayout::WorldRotationZ(*spinner), -15);
    // The panel is already turned by 30, so the spinner's own angle must become -30 for a world
    // angle of 0.
    UiLayout::SetWorldRotationZ(*spinner, 0);
    EXPECT_FLOAT_EQ(spinner->GetTransform().eulerAngles.z, -30);
    auto items = UiDrawList::Build(t.engine(), 1080, 1920);
    ASSERT_EQ(items.size(), 2u);
    // Index 1 is the spinner, drawn after its parent panel.
    EXPECT_FLOAT_EQ(items[1].rotation, 0);
    // Pivot at the spinner's centre: 100 design units right of the screen centre.
    EXPECT_FLOAT_EQ(items[1].pivot.x, 640);
    // The panel's rotation adds to the spinner's angle but does not swing its pivot around: the
    // pivot stays at 540 + 100 = 640 and on the middle row.
    EXPECT_FLOAT_EQ(items[1].pivot.y, 960);
}


// The clip each drawn node gets, by name; "none" when it has none.
std::map<std::string, std::string> Clips(Engine& engine) {
    std::map<std::string, std::string> clips;
    for (const UiDrawItem& item : UiDrawList::Build(engine, 1080, 1920)) {
        const auto& c = item.clip;
        // Keyed by name, so nodes with the same name would overwrite each other. Fractions are cut
        // off, which is harmless for the whole-pixel boxes used here.
        clips[item.node->Name()] = c ? std::to_string(int(c->x)) + "," + std::to_string(int(c->y)) + " " +
                                           std::to_string(int(c->width)) + "x" + std::to_string(int(c->height))
                                     : "none";
    }
    return clips;
}

// A 1080 x 1920 screen is the design at scale 1 (y flipped): a box centred at
// design offset (x, y) of size (w, h) covers screen x 540+x-w/2, y 960-y-h/2.
TEST_F(UiTreeTest, AScrollAreasContentIsClippedToItsViewportForDrawingAndHits) {
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
    SceneNode* list = Box("List", canvas, {0, 0}, {400, 300});
    SceneNode* viewport = Box("Viewport", list, {0, 0}, {400, 200});
    SceneNode* content = Box("Content", viewport, {0, 0}, {400, 1000});
    Box("Inside", content, {0, 0}, {400, 100});
    // Covers screen rows 790..890, while the viewport starts at 860: only its lower 30 rows can be
    // seen or hit.
    Box("Straddling", content, {0, 120}, {400, 100});
    Box("Outside", content, {0, 400}, {400, 100});
    Box("Beside", list, {0, 0}, {20, 300});  // a scroll bar: not content
    auto* scroll = list->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    const std::string view = "340,860 400x200";
    // The clip goes to the content and everything under it, not to the viewport or the scroll
    // area. Outside lies wholly beyond the viewport but stays in the list with the same clip.
    EXPECT_EQ(Clips(t.engine()), (std::map<std::string, std::string>{{"List", "none"},
                                                                      {"Viewport", "none"},
                                                                      {"Content", view},
                                                                      {"Inside", view},
                                                                      {"Straddling", view},
                                                                      {"Outside", view},
                                                                      {"Beside", "none"}}));
    UiEventSystem events(t.engine(), 1080, 1920);
    EXPECT_EQ(events.Raycast({700, 870}), content->FindChild("Straddling")) << "the part inside the viewport";
    // Row 830 is inside the list (810..1110) but above the viewport. At x 700 the point also
    // misses Beside, which covers only 530..550.
    EXPECT_EQ(events.Raycast({700, 830}), list) << "the part cut off is not hit";
    scroll->viewport = nullptr;  // the scroll area's own rectangle
    EXPECT_EQ(Clips(t.engine())["Straddling"], "340,810 400x300");
    scroll->SetEnabled(false);
    EXPECT_EQ(Clips(t.engine())["Straddling"], "none");
}

TEST_F(UiTreeTest, MasksNestByIntersectingAndADisabledOneClipsNothing) {
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
    SceneNode* outer = Box("Outer", canvas, {0, 0}, {400, 400});
    // Covers screen x 440..840 and y 660..1060; the outer box covers 340..740 and 760..1160.
    SceneNode* inner = Box("Inner", outer, {100, 100}, {400, 400});
    Box("Leaf", inner, {0, 0}, {1000, 1000});
    outer->AddComponent<RectMask2D>();
    auto* innerMask = inner->AddComponent<RectMask2D>();
    // A mask clips what is under it, not its own node, so Inner gets the outer rectangle only.
    // Leaf gets the overlap of both, x 440..740 and y 760..1060, which is 300 by 300.
    EXPECT_EQ(Clips(t.engine()), (std::map<std::string, std::string>{
                                     {"Outer", "none"}, {"Inner", "340,760 400x400"}, {"Leaf", "440,760 300x300"}}));
    innerMask->SetEnabled(false);
    // With the inner mask off, only the outer rectangle is left for Leaf.
    EXPECT_EQ(Clips(t.engine())["Leaf"], "340,760 400x400");
}

}  // namespace
}  // namespace brindle
