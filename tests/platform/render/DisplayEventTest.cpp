/*
 * Drives the engine with events from a headless display and checks what buttons, key input, typed
 * text and the quit request make of them, then the way back, where the engine tells the display
 * the caret's place. A test fills the script vector, runs a frame so that PollEvents hands the
 * events over, and reads the result. The display refers to that vector, so it is declared before
 * the scene and outlives it.
 */
#include <gtest/gtest.h>

#include "RenderScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace brindle {
namespace {

// A headless screen whose input the test scripts.
class ScriptedDisplay : public HeadlessDisplay {
public:
    ScriptedDisplay(std::vector<DisplayEvent>& script) : HeadlessDisplay(540, 960), script_(script) {}
    void PollEvents(std::vector<DisplayEvent>& events) override {
        events.insert(events.end(), script_.begin(), script_.end());
        // The script is the test's own vector, so emptying it here makes the events arrive once;
        // later frames poll nothing until the test refills it.
        script_.clear();
    }

    void SetTextInputArea(const std::optional<UiRect>& area) override { textInputArea = area; }

    std::optional<UiRect> textInputArea;

private:
    std::vector<DisplayEvent>& script_;
};

using Kind = DisplayEvent::Kind;

TEST(DisplayEventTest, PointerPressAndReleaseOverAButtonClickIt) {
    std::vector<DisplayEvent> script;
    test::RenderScene scene(std::make_unique<ScriptedDisplay>(script));
    // 200 x 100 design units at the centre: pixels 220..320 by 455..505.
    auto* button = scene.AddImage("Button", {0, 0}, {200, 100}, {255, 255, 255, 255})->Node().AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    struct Case {
        Vec2 at;
        int clicks;
    };
    // The counts add up over the cases: the centre clicks once, x 100 lies left of the button's
    // 220 and adds nothing, and 319,504 is its last pixel inside, making 2. Move, press and
    // release arrive in one poll, so a click has to work within a single frame.
    for (Case c : {Case{{270, 480}, 1}, Case{{100, 480}, 1}, Case{{319, 504}, 2}}) {
        script = {DisplayEvent::Pointer(Kind::PointerMove, c.at), DisplayEvent::Pointer(Kind::PointerDown, c.at),
                  DisplayEvent::Pointer(Kind::PointerUp, c.at)};
        scene.te.engine().RunFrames(1);
        EXPECT_EQ(clicks, c.clicks) << c.at.x << "," << c.at.y;
    }
}

TEST(DisplayEventTest, KeysReachTheEngineInputAndQuitAsksToQuit) {
    std::vector<DisplayEvent> script{DisplayEvent::Key(KeyCode::Escape, {})};
    test::RenderScene scene(std::make_unique<ScriptedDisplay>(script));
    scene.te.engine().RunFrames(1);
    Input& input = scene.te.engine().GetInput();
    // Delivered during this frame's pump, it counts from the next frame.
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Escape));
    scene.te.engine().RunFrames(1);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(scene.te.engine().App().QuitRequested());
    script = {DisplayEvent{}};  // Quit
    scene.te.engine().RunFrames(1);
    // Unlike the key, a quit request shows right after the frame that delivered it.
    EXPECT_TRUE(scene.te.engine().App().QuitRequested());
}

// Typing reaches the input in the order it came: keys with their modifiers,
// typed text and an input method's composition.
TEST(DisplayEventTest, TypingReachesTheInputInOrder) {
    // Modifiers are given as shift, then control. The empty composition has to arrive as an entry
    // of its own, not be dropped.
    std::vector<DisplayEvent> script{DisplayEvent::Typing(Kind::Composition, "ni"),
                                     DisplayEvent::Typing(Kind::Composition, ""),
                                     DisplayEvent::Typing(Kind::Text, "你"),
                                     DisplayEvent::Key(KeyCode::A, {false, true}),
                                     DisplayEvent::Key(KeyCode::Left, {true, false})};
    test::RenderScene scene(std::make_unique<ScriptedDisplay>(script));
    // The first frame delivers the events and the second makes them count, as with key presses.
    scene.te.engine().RunFrames(2);
    const std::vector<TypedInput>& typed = scene.te.engine().GetInput().Typed();
    // Stops on a wrong count, as the indexing below could run past the end.
    ASSERT_EQ(typed.size(), 5u);
    EXPECT_EQ(typed[0].kind, TypedInput::Kind::Composition);
    EXPECT_EQ(typed[0].text, "ni");
    EXPECT_EQ(typed[1].kind, TypedInput::Kind::Composition);
    EXPECT_EQ(typed[1].text, "");
    EXPECT_EQ(typed[2].kind, TypedInput::Kind::Text);
    EXPECT_EQ(typed[2].text, "你");
    EXPECT_EQ(typed[3].key, KeyCode::A);
    EXPECT_TRUE(typed[3].modifiers.control && !typed[3].modifiers.shift);
    EXPECT_EQ(typed[4].key, KeyCode::Left);
    EXPECT_TRUE(typed[4].modifiers.shift && !typed[4].modifiers.control);
}

// The focused field's caret is where an input method should show its
// candidates: the screen hears of it every frame the field has the focus.
TEST(DisplayEventTest, TheDisplayHearsWhereTheFocusedCaretIs) {
    std::vector<DisplayEvent> script;
    auto display = std::make_unique<ScriptedDisplay>(script);
    // Taken before the move: the scene then owns the display, but the object itself stays where it
    // is, so the reference holds as long as the scene.
    ScriptedDisplay& screen = *display;
    test::RenderScene scene(std::move(display));
    // 400 x 100 design units at the centre: pixels 170..370 by 455..505.
    SceneNode* box = &scene.AddImage("Field", {0, 0}, {400, 100}, {255, 255, 255, 255})->Node();
    Text* shown = scene.Place("Shown", {0, 0}, {400, 100}, box)->AddComponent<Text>();
    // Left alignment puts the empty field's caret at 270 - 100 = 170 rather than in the middle.
    shown->alignment = TextAlignment::MiddleLeft;
    auto* field = box->AddComponent<InputField>();
    field->textComponent = &shown->Node();
    scene.te.engine().RunFrames(1);
    EXPECT_FALSE(screen.textInputArea) << "no field has the focus";
    field->Activate();
    scene.te.engine().RunFrames(1);
    ASSERT_TRUE(screen.textInputArea);
    // A copy, since later frames overwrite the display's value.
    const UiRect empty = *screen.textInputArea;
    EXPECT_NEAR(empty.x, 170, 2) << "an empty field's caret at its left edge";
    EXPECT_GT(empty.y, 455);
    EXPECT_LT(empty.y + empty.height, 505);
    field->SetText("WW");
    scene.te.engine().RunFrames(1);
    ASSERT_TRUE(screen.textInputArea);
    EXPECT_GT(screen.textInputArea->x, empty.x + 20) << "after the text";
    field->Deactivate();
    scene.te.engine().RunFrames(1);
    EXPECT_FALSE(screen.textInputArea);
}

}  // namespace
}  // namespace brindle
