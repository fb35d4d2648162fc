/*
 * Sends pointer presses, moves and releases through a UiEventSystem and checks which nodes react
 * and in what order. Tests build boxes under one canvas, add a Button, ScrollRect, Slider or
 * Recorder, and then compare click counts, logged events or reported values. A hit goes to the
 * topmost graphic and from there up to the nearest handler, so both the order of the tree and the
 * Image on each box matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiEventSystem.h"

namespace brindle {
namespace {

// Records every pointer event it gets, by name.
class Recorder : public Component, public PointerHandler {
public:
    // All bits set, so the recorder asks for every kind of event.
    unsigned Events() const override { return ~0u; }
    void OnPointerDown(const PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { log.push_back("up"); }
    void OnPointerEnter(const PointerEventData&) override { log.push_back("enter"); }
    void OnPointerExit(const PointerEventData&) override { log.push_back("exit"); }
    void OnPointerMove(const PointerEventData&) override { log.push_back("move"); }
    void OnPointerClick(const PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(const PointerEventData&) override { log.push_back("begin"); }
    // Logs only the horizontal part, cut to a whole number; the drags recorded here are level.
    void OnDrag(const PointerEventData& e) override { log.push_back("drag " + std::to_string(int(e.delta.x))); }
    void OnEndDrag(const PointerEventData&) override { log.push_back("end"); }
    std::vector<std::string> log;
};

// Screen 1080x1920, so design units are pixels; y is flipped.
class UiEventSystemTest : public ::testing::Test {
protected:
    SceneNode* Box(const char* name, SceneNode* parent, Vec2 position, Vec2 size) {
        SceneNode* node = t.engine().CreateNode(name, parent);
        // With both anchors and the pivot at the centre, a box at (x, y) has its middle at screen
        // (540 + x, 960 - y).
        node->EnsureRect() = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
        node->AddComponent<Image>();
        return node;
    }

    test::TestEngine t;
    // Built from t, as is pointer, so both must stay declared after it.
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
    UiEventSystem pointer{t.engine(), 1080, 1920};
};

TEST_F(UiEventSystemTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    int clicks = 0;
    SceneNode* a = Box("A", canvas, {-200, 0}, {200, 100});  // screen x 240..440, y 910..1010
    Box("B", canvas, {200, 0}, {200, 100});
    a->AddComponent<Button>()->AddListener([&] { ++clicks; });
    pointer.Tap({340, 960});
    EXPECT_EQ(clicks, 1);
    pointer.PointerDown({340, 960});
    // B covers screen x 640..840. The release there must not complete the click begun on A.
    pointer.PointerUp({740, 960});  // released over B
    EXPECT_EQ(clicks, 1);
    pointer.Tap({10, 10});  // nothing there
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventSystemTest, TopmostGraphicTakesTheEventAndItBubblesToTheNearestHandler) {
    int under = 0, over = 0;
    SceneNode* below = Box("Below", canvas, {0, 0}, {400, 400});
    below->AddComponent<Button>()->AddListener([&] { ++under; });
    SceneNode* cover = Box("Cover", canvas, {0, 0}, {200, 200});
    SceneNode* label = Box("Label", cover, {0, 0}, {50, 50});  // no handler of its own
    cover->AddComponent<Button>()->AddListener([&] { ++over; });
    // Raycast names the graphic that was hit, not the node that will handle the event; the tap
    // below then bubbles from the label up to Cover.
    EXPECT_EQ(pointer.Raycast({540, 960}), label);
    pointer.Tap({540, 960});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    // Neither graphic takes hits any more, so the same tap falls through to the button under them.
    label->GetComponent<Image>()->raycastTarget = false;
    cover->GetComponent<Image>()->raycastTarget = false;
    pointer.Tap({540, 960});
    EXPECT_EQ(under, 1);
    cover->SetActive(false);
    // Below is now the only box left to hit, so the unchanged count shows that its button ignores
    // the tap.
    below->GetComponent<Button>()->interactable = false;
    pointer.Tap({540, 960});
    EXPECT_EQ(under, 1);
}

TEST_F(UiEventSystemTest, EventSequenceOfHoverPressDragAndRelease) {
    SceneNode* box = Box("Box", canvas, {0, 0}, {400, 400});
    auto* recorder = box->AddComponent<Recorder>();
    pointer.PointerMove({540, 960});
    pointer.PointerDown({540, 960});
    // 5 pixels from the press is still a plain move; at 560, 20 pixels away, the drag begins.
    pointer.PointerMove({545, 960});  // under the drag threshold
    pointer.PointerMove({560, 960});
    pointer.PointerMove({600, 960});
    pointer.PointerUp({600, 960});
    pointer.PointerMove({10, 10});
    // "drag 15" is the step from 545 to 560, not the 20 pixels since the press. After a drag the
    // release gives "up" and "end" but no "click". The last move lies outside the box, so it logs
    // "exit" without "move".
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"enter", "move", "down", "move", "move", "begin", "drag 15",
                                                       "move", "drag 40", "up", "end", "exit"}));
}

TEST_F(UiEventSystemTest, DraggingAScrollAreaMovesItsContentOnAllowedAxes) {
    SceneNode* view = Box("View", canvas, {0, 0}, {600, 600});
    SceneNode* content = t.engine().CreateNode("Content", view);
    // Hangs from the view's top edge at full width, 2000 units high. It has no Image, so the press
    // lands on the view itself.
    content->EnsureRect() = {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 2000}};
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->clamped = true;
    std::vector<Vec2> changes;
    scroll->AddValueChangedListener([&](Vec2 at) { changes.push_back(at); });
    pointer.PointerDown({540, 960});
    pointer.PointerMove({560, 900});  // up and right: the list scrolls on by 60
    // The first drag counts the whole way from the press, 960 - 900 = 60; the 20 pixels to the
    // right are dropped because horizontal is off.
    EXPECT_EQ(scroll->ContentPosition(), (Vec2{0, 60}));
    pointer.PointerMove({560, -1500});  // far beyond: clamped at 2000 - 600
    pointer.PointerUp({560, -1500});
    // One call per drag move; the release adds none.
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(scroll->ContentPosition(), (Vec2{0, 1400}));
    // 1 is the far end of the scroll range, here 1400 of 1400.
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(1080, 1920).y, 1);
    EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(UiEventSystemTest, SliderFollowsThePointerAndTellsListeners) {
    SceneNode* bar = Box("Bar", canvas, {0, 0}, {800, 40});  // screen x 140..940
    SceneNode* fill = Box("Fill", bar, {0, 0}, {0, 0});
    auto* slider = bar->AddComponent<Slider>();
    slider->fillRect = fill;
    std::vector<float> values;
    slider->AddValueChangedListener([&](float v) { values.push_back(v); });
    pointer.PointerDown({340, 960});
    // The press gave (340 - 140) / 800 = 0.25. This point is past the bar's right end at 940, yet
    // the pressed slider still follows it and stops at 1.
    pointer.PointerMove({1000, 960});
    pointer.PointerUp({1000, 960});
    EXPECT_EQ(values, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_FLOAT_EQ(fill->Rect()->anchorMax.x, 1.0f);
    slider->SetValue(2);
    EXPECT_EQ(values.size(), 2u);  // clamped to 1: no change
    slider->interactable = false;
    // The left end would set the value to 0 if the slider still took input.
    pointer.Tap({140, 960});
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
}

TEST_F(UiEventSystemTest, AHandlerDestroyedMidPressGetsNothingMore) {
    SceneNode* box = Box("Box", canvas, {0, 0}, {400, 400});
    int clicks = 0;
    box->AddComponent<Button>()->AddListener([&] { ++clicks; });
    pointer.PointerDown({540, 960});
    // Destroys the pressed node before the release, so the event system must not call the button
    // that was there.
    t.engine().DestroyImmediate(box);
    pointer.PointerUp({540, 960});
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace brindle
