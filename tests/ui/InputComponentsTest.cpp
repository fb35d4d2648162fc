/*
 * Drives MyButton, MyScrollRect and MySlider and checks the events they raise, their order and the
 * state visible while each one runs. Some tests call the pointer handlers directly with made-up
 * event data; others send screen positions through UiEventSystem, which covers hit testing and
 * event order too. Time passes only when a test runs the engine, so press durations can be
 * predicted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/log/LogCapture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiEventSystem.h"
#include "ui/MyButton.h"
#include "ui/MyScrollRect.h"
#include "ui/MySlider.h"

namespace brindle {
namespace {

// Uses the same 1080x1920 screen as the fixture's event system, so handlers called directly and
// real pointer input share one scale.
PointerEventData At(float x, float y) {
    PointerEventData event;
    event.position = {x, y};
    event.screenWidth = 1080;
    event.screenHeight = 1920;
    return event;
}

// For drag handlers that are judged by their delta; the position stays at the origin.
PointerEventData Moving(float dx, float dy) {
    PointerEventData event = At(0, 0);
    event.delta = {dx, dy};
    return event;
}

// Screen 1080x1920, so design units are pixels.
class InputComponentsTest : public ::testing::Test {
protected:
    // With the default anchors and no extra size the box fills its parent, so a pointer anywhere
    // on the canvas lies within it.
    SceneNode* Box(const char* name, SceneNode* parent, Vec2 anchorMin = {0, 0}, Vec2 anchorMax = {1, 1}) {
        SceneNode* node = t.engine().CreateNode(name, parent);
        node->EnsureRect() = {anchorMin, anchorMax, {0.5f, 0.5f}, {}, {0, 0}};
        node->AddComponent<Image>();
        return node;
    }

    // Must stay ahead of canvas and pointer, which are both initialized from its engine.
    test::TestEngine t;
    LogCapture log;
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
    UiEventSystem pointer{t.engine(), 1080, 1920};
};

TEST_F(InputComponentsTest, MyButtonMeasuresThePressAndLogsBothEnds) {
    SceneNode* node = Box("Btn", canvas);
    auto* button = node->AddComponent<MyButton>();
    t.engine().RunFrames(1);
    button->OnPointerDown(At(10, 10));
    t.RunFor(0.5);
    EXPECT_EQ(button->DownTimer(), 0) << "a press still held measures 0";
    // The release lies 3 right and 4 up from the press at (10, 10), which makes the distance
    // checked below exactly 5.
    button->OnPointerUp(At(13, 14));
    EXPECT_NEAR(button->DownTimer(), 0.5, 0.04);
    EXPECT_EQ(log.Count(LogLevel::Info, "downPos：(10.00, 10.00)"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "upPos：(13.00, 14.00)"), 1);
    // Distance() logs its result as well as returning it, so the log is emptied first to count
    // that line alone.
    log.Clear();
    EXPECT_EQ(button->Distance(), 5);
    EXPECT_EQ(log.Count(LogLevel::Info, "5"), 1);

    t.RunFor(0.5);
    button->OnPointerUp(At(20, 20));  // no press in between: measured from the last press
    // The press came two runs of 0.5 seconds ago, and the release in between did not reset its
    // time, hence 1.0.
    EXPECT_NEAR(button->DownTimer(), 1.0, 0.07);
}

TEST_F(InputComponentsTest, AReleaseBeforeAnyPressMeasuresFromTimeZero) {
    auto* button = Box("Btn", canvas)->AddComponent<MyButton>();
    t.RunFor(1);
    // With no press recorded, the start position counts as (0, 0) as well, so (3, 4) is 5 away.
    button->OnPointerUp(At(3, 4));
    EXPECT_NEAR(button->DownTimer(), static_cast<float>(t.engine().Time()), 1e-6);
    EXPECT_EQ(button->Distance(), 5);
}

TEST_F(InputComponentsTest, MyButtonRunsEachListListenersInOrderThroughRealPointerInput) {
    SceneNode* node = Box("Btn", canvas);
    node->AddComponent<Button>();
    auto* button = node->AddComponent<MyButton>();
    std::vector<std::string> heard;
    // The inner lambda copies the word because the parameter is gone once say returns; heard
    // outlives the listeners' use and is held by reference.
    auto say = [&](std::string what) { return [&heard, what] { heard.push_back(what); }; };
    auto click = say("click");
    button->AddListener(click);
    button->AddListener(click);  // the same one twice runs twice
    // An empty listener is accepted and leaves no trace in the order checked below.
    button->AddListener(nullptr);
    button->AddDownListener(say("down"));
    button->AddUpListener(say("up"));
    button->AddUpListener(say("up2"));
    button->AddEnterListener(say("enter"));
    button->AddExitListener(say("exit"));
    button->AddOnMoveListener(say("move"));
    // Without this frame the clicks of the Button would not reach the click listeners.
    t.engine().RunFrames(1);  // starts: subscribes to the Button
    pointer.PointerMove({500, 500});
    pointer.Tap({500, 500});
    canvas->SetActive(false);
    // With the canvas inactive this move brings no second "move"; the only thing heard after the
    // clicks is a single "exit".
    pointer.PointerMove({501, 501});
    EXPECT_EQ(heard, (std::vector<std::string>{"enter", "move", "down", "up", "up2", "click", "click", "exit"}));
}

TEST_F(InputComponentsTest, MyButtonWithoutAButtonReportsPressesButNoClicks) {
    auto* button = Box("Btn", canvas)->AddComponent<MyButton>();
    int clicks = 0, ups = 0;
    button->AddListener([&] { ++clicks; });
    button->AddUpListener([&] { ++ups; });
    t.engine().RunFrames(1);
    pointer.Tap({500, 500});
    // Presses and releases reach MyButton directly, while clicks come by way of a Button on the
    // same node, which is absent here.
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 0);
}

// firstMove is the delta that opens the drag, and handedToOuter says whether the outer area should
// join in.
struct CrossCase {
    const char* name;
    Vec2 firstMove;
    bool handedToOuter;
};

// GoogleTest finds this by overload and prints the case name in failures instead of the struct's
// raw bytes.
void PrintTo(const CrossCase& c, std::ostream* out) { *out << c.name; }

class MyScrollRectCross : public InputComponentsTest, public ::testing::WithParamInterface<CrossCase> {};

// A horizontal area inside a vertical one.
TEST_P(MyScrollRectCross, ADragMostlyAcrossTheInnerAxisGoesToTheOuterAreaToo) {
    const CrossCase& c = GetParam();
    SceneNode* outerNode = t.engine().CreateNode("Outer", canvas);
    auto* outer = outerNode->AddComponent<MyScrollRect>();
    outer->horizontal = false;
    SceneNode* innerNode = t.engine().CreateNode("Inner", outerNode);
    auto* inner = innerNode->AddComponent<MyScrollRect>();
    inner->vertical = false;
    outer->content = t.engine().CreateNode("OuterContent", outerNode);
    inner->content = t.engine().CreateNode("InnerContent", innerNode);
    EXPECT_EQ(inner->SetParentScrollRect(outer), inner);
    std::vector<std::string> events;
    // std::to_string turns the bool into "1" or "0", so each entry records the dragging state at
    // the moment of the event.
    outer->OnDragBeginEvent.AddListener([&] { events.push_back("outer begin " + std::to_string(outer->IsDraging())); });
    outer->OnDragEndEvent.AddListener([&] { events.push_back("outer end"); });
    inner->OnDragBeginEvent.AddListener([&] { events.push_back("inner begin " + std::to_string(inner->IsDraging())); });
    inner->OnDragEndEvent.AddListener([&] { events.push_back("inner end " + std::to_string(inner->IsDraging())); });
    t.engine().RunFrames(1);

    // The begin event settles the direction but moves nothing. With a first move of (2, -5), only
    // the OnDrag calls count: the inner x becomes 2 + 20 = 22, not 24.
    inner->OnBeginDrag(Moving(c.firstMove.x, c.firstMove.y));
    inner->OnDrag(Moving(c.firstMove.x, c.firstMove.y));
    // This step is purely horizontal, yet an outer area that was handed the drag keeps it until
    // the end.
    inner->OnDrag(Moving(20, 0));  // the direction holds for the whole drag
    EXPECT_TRUE(inner->IsDraging());
    EXPECT_EQ(outer->IsDraging(), c.handedToOuter);
    inner->OnEndDrag(Moving(0, 0));
    EXPECT_FALSE(inner->IsDraging());
    EXPECT_FALSE(outer->IsDraging());

    // The inner area reports first at both ends, and its own dragging flag is already cleared when
    // its end event fires.
    std::vector<std::string> expected{"inner begin 1"};
    if (c.handedToOuter) expected.push_back("outer begin 1");
    expected.push_back("inner end 0");
    if (c.handedToOuter) expected.push_back("outer end");
    EXPECT_EQ(events, expected);
    EXPECT_EQ(inner->ContentPosition(), (Vec2{c.firstMove.x + 20, 0})) << "the inner area moves along x only";
    // Content y runs against the event's y: a delta of -5 moves the outer content to 5.
    EXPECT_EQ(outer->ContentPosition(), (Vec2{0, c.handedToOuter ? -c.firstMove.y : 0}));
}

// The larger absolute part of the first move decides: |-5| > 2 is handed over, 5 > 2 along x is
// kept, and the tie at 3 goes to the outer area.
INSTANTIATE_TEST_SUITE_P(Cases, MyScrollRectCross,
                         ::testing::Values(CrossCase{"MostlyVerticalIsHanded", {2, -5}, true},
                                           CrossCase{"MostlyHorizontalIsNot", {5, 2}, false},
                                           CrossCase{"EqualPartsCountAsVertical", {3, 3}, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(InputComponentsTest, ANestedDragThroughPointerInputMovesTheOuterListAcrossTheInnerAxis) {
    SceneNode* outerNode = Box("Outer", canvas);
    auto* outer = outerNode->AddComponent<MyScrollRect>();
    outer->horizontal = false;
    // Covers 40% to 60% of the height, y 768 to 1152, so the presses at y 960 below land on the
    // inner area.
    SceneNode* innerNode = Box("Inner", outerNode, {0, 0.4f}, {1, 0.6f});
    auto* inner = innerNode->AddComponent<MyScrollRect>();
    inner->vertical = false;
    outer->content = t.engine().CreateNode("OuterContent", outerNode);
    inner->content = t.engine().CreateNode("InnerContent", innerNode);
    inner->SetParentScrollRect(outer);
    t.engine().RunFrames(1);
    pointer.PointerDown({540, 960});
    pointer.PointerMove({543, 930});
    pointer.PointerMove({546, 900});
    pointer.PointerUp({546, 900});
    // The first step (3, -30) is mostly vertical, so both areas take part. Over the whole drag y
    // falls from 960 to 900, giving 60, and x grows from 540 to 546, giving 6.
    EXPECT_EQ(outer->ContentPosition(), (Vec2{0, 60}));
    EXPECT_EQ(inner->ContentPosition(), (Vec2{6, 0}));

    pointer.PointerDown({540, 960});
    // The direction is chosen afresh for each press: (40, -5) is mostly horizontal, so the inner x
    // grows from 6 to 46.
    pointer.PointerMove({580, 955});
    pointer.PointerUp({580, 955});
    EXPECT_EQ(outer->ContentPosition(), (Vec2{0, 60})) << "a drag along the inner axis stays inside";
    EXPECT_EQ(inner->ContentPosition(), (Vec2{46, 0}));
}

TEST_F(InputComponentsTest, AnOuterAreaDestroyedMeanwhileIsNoLongerHandedTheDrag) {
    SceneNode* outerNode = t.engine().CreateNode("Outer", canvas);
    auto* outer = outerNode->AddComponent<MyScrollRect>();
    SceneNode* innerNode = t.engine().CreateNode("Inner", canvas);
    auto* inner = innerNode->AddComponent<MyScrollRect>();
    inner->SetParentScrollRect(outer);
    t.engine().RunFrames(1);
    t.engine().DestroyImmediate(outerNode);
    // A vertical move is the kind that would be handed over, so all three calls must cope with the
    // outer area being gone. The inner area has no content either.
    inner->OnBeginDrag(Moving(0, 9));
    inner->OnDrag(Moving(0, 9));
    inner->OnEndDrag(Moving(0, 9));
    EXPECT_FALSE(inner->IsDraging());
}

TEST_F(InputComponentsTest, MySliderTellsStartBeforeDraggingAndEndBeforeStopping) {
    SceneNode* node = Box("Slider", canvas, {0, 0.5f}, {1, 0.5f});
    // Both anchors sit at half height, so the height comes from here alone: a strip 100 high
    // around y 960, across the full 1080 width.
    node->Rect()->sizeDelta = {0, 100};
    auto* slider = node->AddComponent<MySlider>();
    std::vector<std::string> events;
    slider->OnDragStartEvent.AddListener([&] { events.push_back("start " + std::to_string(slider->IsDrag())); });
    slider->OnDragEvent.AddListener([&] { events.push_back("drag " + std::to_string(static_cast<int>(slider->Value() * 100))); });
    slider->OnDragEndEvent.AddListener([&] { events.push_back("end " + std::to_string(slider->IsDrag())); });
    // The press raises only the start event, though the pointer is already on the track; drag
    // events come with the moves, where 540/1080 gives 50 and 810/1080 gives 75.
    pointer.PointerDown({270, 960});
    EXPECT_TRUE(slider->IsDrag());
    pointer.PointerMove({540, 960});
    pointer.PointerMove({810, 960});
    pointer.PointerUp({810, 960});
    EXPECT_FALSE(slider->IsDrag());
    // "start 0" and "end 1" pin the order: IsDrag turns true after the start listeners have run
    // and false after the end listeners.
    EXPECT_EQ(events, (std::vector<std::string>{"start 0", "drag 50", "drag 75", "end 1"}));
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
}

TEST_F(InputComponentsTest, MySliderWithoutEventsStillSlides) {
    SceneNode* node = Box("Slider", canvas);
    auto* slider = node->AddComponent<MySlider>();
    pointer.PointerDown({108, 960});
    pointer.PointerUp({108, 960});
    // The press alone sets the value, with no move needed: 108 of 1080 is 0.1.
    EXPECT_FLOAT_EQ(slider->Value(), 0.1f);
    EXPECT_FALSE(slider->IsDrag());
}

}  // namespace
}  // namespace brindle
