#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDrawList.h"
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
    EXPECT_FLOAT_EQ(screen->y, 640 - 100.0f / 3);
    EXPECT_FALSE(UiLayout::ScreenRect(*t.engine().CreateNode("Loose"), 720, 1280));
}

TEST_F(UiTreeTest, DrawListOrdersCanvasesThenTreesAndSkipsInactive) {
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
    EXPECT_EQ(order, (std::vector<SceneNode*>{a, a1, b, t1}));
}

TEST_F(UiTreeTest, RotationsAddUpAndWorldRotationCanBeSet) {
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
    SceneNode* panel = Box("Panel", canvas, {0, 0}, {100, 100});
    SceneNode* spinner = Box("Spinner", panel, {100, 0}, {50, 10});
    panel->GetTransform().eulerAngles.z = 30;
    spinner->GetTransform().eulerAngles.z = -45;
    EXPECT_FLOAT_EQ(UiLayout::WorldRotationZ(*spinner), -15);
    UiLayout::SetWorldRotationZ(*spinner, 0);
    EXPECT_FLOAT_EQ(spinner->GetTransform().eulerAngles.z, -30);
    auto items = UiDrawList::Build(t.engine(), 1080, 1920);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[1].rotation, 0);
    // Pivot at the spinner's centre: 100 design units right of the screen centre.
    EXPECT_FLOAT_EQ(items[1].pivot.x, 640);
    EXPECT_FLOAT_EQ(items[1].pivot.y, 960);
}

}  // namespace
}  // namespace brindle
