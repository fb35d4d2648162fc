#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "DisplayTurn.h"
#include "SdlPointer.h"
#include "TestEngine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/WindowDisplay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiLayout.h"
#include "ui/MyScrollRect.h"
#include "ui/MySlider.h"

namespace brindle {
namespace {

// A window on the X display with a vertical list holding a horizontal strip
// in its middle and a slider at the bottom, driven with xdotool as a player
// would: the pointer goes through X and SDL to the scene. The window is 540
// pixels wide, so one pixel is two design units.
class InputWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 540, kHeight = 960;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        turn_.emplace();
        ASSERT_TRUE(turn_->Held());
        auto window = std::make_unique<WindowDisplay>("Brindlemoor lists", kWidth, kHeight);
        WindowDisplay* display = window.get();
        SceneRenderer::Attach(t.engine(), std::move(window));
        BuildScene();
        Frames(3);
        window_ = std::to_string(display->WindowId());
        ASSERT_NE(window_, "0");
        ASSERT_EQ(Run("xdotool windowfocus --sync " + window_), 0);
    }

    SceneNode* Box(const char* name, SceneNode* parent, Vec2 anchorMin, Vec2 anchorMax, Color color) {
        SceneNode* node = t.engine().CreateNode(name, parent);
        node->EnsureRect() = {anchorMin, anchorMax, {0.5f, 0.5f}, {}, {0, 0}};
        node->AddComponent<Image>()->color = color;
        return node;
    }

    void BuildScene() {
        SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
        SceneNode* outerNode = Box("Outer", canvas, {0, 0.2f}, {1, 1}, {40, 40, 60, 255});
        outer = outerNode->AddComponent<MyScrollRect>();
        outer->horizontal = false;
        outer->content = t.engine().CreateNode("OuterContent", outerNode);
        SceneNode* innerNode = Box("Inner", outerNode, {0, 0.4f}, {1, 0.6f}, {90, 140, 90, 255});
        inner = innerNode->AddComponent<MyScrollRect>();
        inner->vertical = false;
        inner->content = t.engine().CreateNode("InnerContent", innerNode);
        inner->SetParentScrollRect(outer);
        SceneNode* sliderNode = Box("Slider", canvas, {0.1f, 0.05f}, {0.9f, 0.15f}, {200, 200, 200, 255});
        slider = sliderNode->AddComponent<MySlider>();
        slider->OnDragStartEvent.AddListener([this] { events += "start "; });
        slider->OnDragEvent.AddListener([this] { ++drags; });
        slider->OnDragEndEvent.AddListener([this] { events += "end"; });
    }

    static int Run(const std::string& command) { return test::DisplayTurn::Run(command); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            t.engine().RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) Frames(1);
        return done();
    }
    // Moves the pointer there and runs frames until the scene has seen it.
    void MoveTo(int x, int y) {
        ASSERT_EQ(Run("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y)), 0);
        ASSERT_TRUE(FramesUntil([&] { return test::SdlPointer::Now().At(x, y); }))
            << "the move to " << x << ", " << y << " did not reach the window";
    }
    // Presses or releases the left button and runs frames until the scene has seen it.
    void Button(const std::string& action) {
        ASSERT_EQ(Run("xdotool " + action + " 1"), 0);
        const bool held = action == "mousedown";
        ASSERT_TRUE(FramesUntil([&] { return test::SdlPointer::Now().leftHeld == held; }))
            << action << " did not reach the window";
    }

    // Declared first, so given up last: the next case has the display once this
    // case's window (the engine's) is gone.
    std::optional<test::DisplayTurn> turn_;
    test::TestEngine t;
    MyScrollRect* outer = nullptr;
    MyScrollRect* inner = nullptr;
    MySlider* slider = nullptr;
    std::string events;
    int drags = 0;
    std::string window_;
};

TEST_F(InputWindowTest, ADragAcrossTheInnerStripScrollsTheOuterList) {
    auto strip = UiLayout::ScreenRect(inner->Node(), kWidth, kHeight);
    ASSERT_TRUE(strip);
    const int x0 = static_cast<int>(strip->x + strip->width / 2), y0 = static_cast<int>(strip->y + strip->height / 2);
    MoveTo(x0, y0);
    Button("mousedown");
    for (int y = y0 - 20; y >= y0 - 120; y -= 20) MoveTo(x0 + 2, y);
    EXPECT_TRUE(inner->IsDraging());
    EXPECT_TRUE(outer->IsDraging()) << "the cross drag was not handed to the outer list";
    Button("mouseup");
    EXPECT_FALSE(outer->IsDraging());
    // 120 pixels up, 2 pixels right: the outer content rose by 240 units, the
    // strip moved only by the horizontal part.
    EXPECT_NEAR(outer->ContentPosition().y, 240, 2);
    EXPECT_NEAR(inner->ContentPosition().x, 4, 2);
    EXPECT_EQ(inner->ContentPosition().y, 0);

    MoveTo(x0, y0);
    Button("mousedown");
    for (int x = x0 + 20; x <= x0 + 120; x += 20) MoveTo(x, y0 + 2);
    EXPECT_FALSE(outer->IsDraging()) << "a drag along the strip stays inside it";
    Button("mouseup");
    EXPECT_NEAR(outer->ContentPosition().y, 240, 2);
    EXPECT_NEAR(inner->ContentPosition().x, 4 + 240, 2);
}

TEST_F(InputWindowTest, DraggingTheSliderMovesItsValueAndTellsStartAndEnd) {
    // The slider spans x 54..486 (432 pixels) at y 816..912.
    MoveTo(162, 888);
    Button("mousedown");
    EXPECT_TRUE(slider->IsDrag());
    EXPECT_NEAR(slider->Value(), 0.25f, 0.01f);
    for (int x = 200; x <= 378; x += 30) MoveTo(x, 888);
    MoveTo(378, 888);
    Button("mouseup");
    EXPECT_FALSE(slider->IsDrag());
    EXPECT_NEAR(slider->Value(), 0.75f, 0.01f);
    EXPECT_EQ(events, "start end");
    EXPECT_GT(drags, 0);
}

}  // namespace
}  // namespace brindle
