/*
 * Checks that the renderer shows a new frame when the picture has changed or been lost, and
 * otherwise leaves the screen alone, by counting shown frames. StillScreen builds a small scene
 * and runs two frames, so a test starts with a count of 1 and nothing left to redraw. The test
 * then changes something, runs more frames and compares the count or reads pixels back. The
 * display's exposed flag reports a lost picture at the next poll, and its keeps flag decides
 * whether a still picture can be read without another draw.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "RenderScene.h"
#include "platform/render/RenderTexture.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"

namespace brindle {
namespace {

using test::RenderScene;

// Each call returns a new Sprite object, even for the same colour, and the swap in kChanges relies
// on that. The default 2 by 2 pixels are far fewer than the area the sprite covers, so it is drawn
// stretched, which the ready copy test needs.
SpritePtr SpriteOf(Color color, int width = 2, int height = 2) {
    Texture2D pixels(width, height, TextureFormat::RGBA32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.SetPixel(x, y, color);
    }
    return std::make_shared<const Sprite>(*Sprite::FromPng("test", pixels.EncodeToPNG()));
}

// A headless screen that reports its picture lost when the test says so,
// and may say it does not keep its picture (as a GL window).
class ExposableDisplay : public HeadlessDisplay {
public:
    ExposableDisplay(bool& exposed, bool keeps)
        : HeadlessDisplay(RenderScene::kWidth, RenderScene::kHeight), exposed_(exposed), keeps_(keeps) {}
    void PollEvents(std::vector<DisplayEvent>& events) override {
        // Reading the flag also clears it, so one setting gives one exposure. If it stayed set,
        // each later frame would report a loss again and the count would not settle.
        if (std::exchange(exposed_, false)) events.push_back(DisplayEvent::Exposure());
    }
    bool KeepsPicture() const override { return keeps_; }

private:
    bool& exposed_;
    bool keeps_;
};

// A screen of a box, a label, a sprite, a text field and a scroll area, run
// until it stands still.
class StillScreen {
public:
    explicit StillScreen(bool keeps = true) : scene(std::make_unique<ExposableDisplay>(exposed, keeps)) {
        // Positions are in design units from the centre with y upwards, and the screen has half as
        // many pixels. The box at {0, 300} is therefore centred on pixel (270, 480 - 150) = (270,
        // 330), and the picture at {-300, 0} on (120, 480), where the tests read them.
        box = scene.AddImage("Box", {0, 300}, {200, 100}, {200, 40, 10, 255});
        label = scene.AddText("Label", {0, -300}, {800, 100}, "WORD");
        picture = scene.AddImage("Picture", {-300, 0}, {100, 100}, {255, 255, 255, 255});
        picture->sprite = SpriteOf({0, 0, 255, 255});
        fieldText = scene.AddText("FieldText", {300, 0}, {300, 80}, "ABC");
        field = scene.Place("Field", {300, 0}, {300, 80})->AddComponent<InputField>();
        field->textComponent = &fieldText->Node();
        field->SetTextWithoutNotify("ABC");
        SceneNode* viewport = scene.Place("Viewport", {0, 600}, {400, 100});
        scroll = viewport->AddComponent<ScrollRect>();
        content = scene.Place("Content", {0, 0}, {400, 300}, viewport);
        // The content is 300 high in a viewport of 100, so it reaches 100 beyond each end and the
        // 20 units of ListScrolled stay within its range.
        scroll->content = content;
        scene.AddImage("Row", {0, 0}, {400, 50}, {0, 200, 0, 255}, content);
        Frames(2);
    }
    // The body runs before the scene member is destroyed, so the field is still alive here. A test
    // or a change must therefore leave the Field node in place.
    ~StillScreen() { field->Deactivate(); }

    void Frames(int count) { scene.te.engine().RunFrames(count); }
    std::uint64_t Shown() const { return scene.renderer.FramesShown(); }

    // Stands before the scene because members are initialised in this order and destroyed in
    // reverse: the display inside the scene refers to this flag for its whole life.
    bool exposed = false;
    RenderScene scene;
    Image* box = nullptr;
    Text* label = nullptr;
    Image* picture = nullptr;
    Text* fieldText = nullptr;
    InputField* field = nullptr;
    ScrollRect* scroll = nullptr;
    SceneNode* content = nullptr;
};

class ScreenRedrawTest : public ::testing::Test, public StillScreen {};

TEST_F(ScreenRedrawTest, AStillScreenIsShownOnceAndStaysOnTheScreen) {
    ASSERT_EQ(Shown(), 1u) << "the first frame is shown, the second drew the same";
    Frames(30);
    EXPECT_EQ(Shown(), 1u);
    const Texture2D screen = scene.renderer.ReadScreen();
    EXPECT_EQ(screen.GetPixel(270, 330), (Color{200, 40, 10, 255})) << "the box as last drawn";
    EXPECT_EQ(screen.GetPixel(120, 480), (Color{0, 0, 255, 255})) << "the sprite as last drawn";
}

TEST_F(ScreenRedrawTest, ExposedScreensAndDrawingOntoTheScreenShowTheFrameAgain) {
    exposed = true;
    Frames(1);  // the exposure arrives in this frame's pump, before its drawing
    EXPECT_EQ(Shown(), 2u);
    EXPECT_EQ(scene.renderer.LastDrawn(), (PixelRect{0, 0, RenderScene::kWidth, RenderScene::kHeight})) << "drawn whole";
    RenderTexture target(RenderScene::kWidth, RenderScene::kHeight, 32);
    scene.renderer.Render(&target);
    Frames(1);
    EXPECT_EQ(Shown(), 2u) << "an off-screen target leaves the screen's picture alone";
    // The scene itself has not changed, so the rise from 2 to 3 can come only from this draw onto
    // the screen.
    scene.renderer.Render(nullptr);
    Frames(1);
    EXPECT_EQ(Shown(), 3u) << "drawn onto the screen outside a frame";
    target.Release();
}

// A step waiting for the draw (a screenshot's read) runs at the next frame
// and finds the still frame on the screen: kept there, or drawn for it.
class AStepWaitingForTheDraw : public ::testing::TestWithParam<bool> {};

TEST_P(AStepWaitingForTheDraw, ReadsTheStillFrame) {
    const bool keeps = GetParam();
    StillScreen s(keeps);
    Color read{};
    // The step captures read and s by reference, so both must live until the frame below has run
    // it. If it did not run, read would keep its zeros and the colour check would fail.
    s.scene.renderer.AfterNextDraw([&] { read = s.scene.renderer.ReadScreen().GetPixel(270, 330); });
    s.Frames(1);
    EXPECT_EQ(read, (Color{200, 40, 10, 255})) << "the step read the box from the screen";
    // A kept picture serves the read as it is and the count stays 1. Otherwise one more frame is
    // shown for the step, and the three frames that follow check that this happens once and not at
    // each frame.
    const std::uint64_t shown = keeps ? 1u : 2u;
    EXPECT_EQ(s.Shown(), shown) << (keeps ? "read from the kept picture" : "drawn for the step");
    s.Frames(3);
    EXPECT_EQ(s.Shown(), shown);
}

INSTANTIATE_TEST_SUITE_P(ScreenRedraw, AStepWaitingForTheDraw, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& keeps) {
                             return std::string(keeps.param ? "OnAScreenThatKeepsItsPicture" : "OnAScreenThatLosesIt");
                         });

TEST_F(ScreenRedrawTest, AStretchedPictureKeepsItsReadyCopyAWhileAfterItWasLastDrawn) {
    const std::size_t ready = scene.renderer.ReadyCopies();
    ASSERT_GE(ready, 1u) << "the sprite is drawn stretched";
    // With its node gone the sprite is no longer drawn, so its copy ages from here: it must
    // survive 5 frames and be gone after 45.
    picture->Node().Destroy();
    Frames(5);
    EXPECT_EQ(scene.renderer.ReadyCopies(), ready) << "kept a while: the screen may need it again";
    Frames(40);
    EXPECT_EQ(scene.renderer.ReadyCopies(), ready - 1) << "then let go";
}

struct Change {
    const char* name;
    std::function<void(StillScreen&)> apply;
};

// Lets gtest print the name of a failing parameter instead of the raw bytes of the struct.
void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

// Each change to what the screen shows brings exactly one more shown frame.
class AChangeShowsOneFrame : public ::testing::TestWithParam<Change> {
protected:
    StillScreen s;
};

TEST_P(AChangeShowsOneFrame, ThenTheScreenIsStillAgain) {
    ASSERT_EQ(s.Shown(), 1u);
    GetParam().apply(s);
    // Five frames, so that a change which kept the screen redrawing would push the count past 2.
    s.Frames(5);
    EXPECT_EQ(s.Shown(), 2u);
}

// The names become test names, so they must be unique and made of letters, digits or underscores.
// Several changes are as small as they can be, such as a green of 40 becoming 41, or a new sprite
// object with equal pixels.
const Change kChanges[] = {
    {"NodeMoved", [](StillScreen& t) { t.box->Node().Rect()->anchoredPosition.x += 1; }},
    {"NodeResized", [](StillScreen& t) { t.box->Node().Rect()->sizeDelta.y += 10; }},
    {"NodeTurned", [](StillScreen& t) { t.box->Node().GetTransform().eulerAngles.z = 10; }},
    {"NodeHidden", [](StillScreen& t) { t.box->Node().SetActive(false); }},
    {"NodeAdded", [](StillScreen& t) { t.scene.AddImage("New", {0, 0}, {50, 50}, {1, 2, 3, 255}); }},
    {"NodeDestroyed", [](StillScreen& t) { t.box->Node().Destroy(); }},
    {"ColourChanged", [](StillScreen& t) { t.box->color.g += 1; }},
    {"GroupFaded", [](StillScreen& t) { t.box->Node().AddComponent<CanvasGroup>()->SetAlpha(0.5f); }},
    {"FillAmountChanged", [](StillScreen& t) { t.box->fillAmount = 0.5f; }},
    {"SpriteSwappedForTheSamePicture", [](StillScreen& t) { t.picture->sprite = SpriteOf({0, 0, 255, 255}); }},
    {"TextChanged", [](StillScreen& t) { t.label->text = "WORDS"; }},
    {"FontSizeChanged", [](StillScreen& t) { t.label->fontSize += 2; }},
    {"TextAligned", [](StillScreen& t) { t.label->alignment = TextAlignment::MiddleLeft; }},
    {"ListScrolled", [](StillScreen& t) { t.content->Rect()->anchoredPosition.y += 20; }},
    {"ClearColourChanged", [](StillScreen& t) { t.scene.renderer.clearColor.b = 90; }},
    {"FieldFocused",
     [](StillScreen& t) {
         // With blinking on, later turns of the caret could add frames of their own and break the
         // count of one.
         t.field->caretBlinkRate = 0;  // its caret shows and stays
         t.field->Activate();
     }},
};

INSTANTIATE_TEST_SUITE_P(ScreenRedraw, AChangeShowsOneFrame, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& change) { return std::string(change.param.name); });

TEST_F(ScreenRedrawTest, ATweenShowsEveryFrameItMovesAndNoneAfterItEnds) {
    SceneNode& node = box->Node();
    // The box moves 300 units in 15 frames, about 20 a frame, so each frame differs from the one
    // before. The callback holds the node by reference, so the node must outlive the tween.
    TweenManager::NewTween(0.5, [&node](double progress) {
        node.Rect()->anchoredPosition.x = static_cast<float>(progress * 300);
    });
    Frames(10);
    EXPECT_EQ(Shown(), 11u) << "one frame a frame while it runs";
    Frames(20);
    const std::uint64_t ended = Shown();
    // 1 for the first still frame, 15 for the tween and 2 to spare for how its start and end fall
    // on frames.
    EXPECT_LE(ended, 1u + 17u) << "half a second is 15 frames at 30 a second";
    Frames(10);
    EXPECT_EQ(Shown(), ended);
}

TEST_F(ScreenRedrawTest, TypingIntoTheFocusedFieldShowsTheTypedText) {
    field->caretBlinkRate = 0;
    field->Activate();
    // Lets the frame that focusing brings be shown before the count is taken, so that only the
    // typing is measured.
    Frames(2);
    const std::uint64_t focused = Shown();
    scene.te.engine().GetInput().InjectText("D");
    Frames(3);
    EXPECT_EQ(fieldText->text, "ABCD");
    // The new letter and the moved caret must arrive in the same frame; spread over two, they
    // would add 2.
    EXPECT_EQ(Shown(), focused + 1);
}

TEST_F(ScreenRedrawTest, ABlinkingCaretShowsAFrameAtEachBlinkOnly) {
    field->caretBlinkRate = 1;  // on half a second, off half a second
    field->Activate();
    scene.te.RunFor(3);
    // Takes off the frame shown before the focus. Three seconds at two turns a second give 6, and
    // the bounds leave room for the focus itself and for where the last blink falls.
    const std::uint64_t blinking = Shown() - 1;
    EXPECT_GE(blinking, 5u) << "about six turns on or off in three seconds";
    EXPECT_LE(blinking, 8u) << "not every one of the 90 frames";
    field->Deactivate();
    // One frame to take the caret off the screen, which may itself be shown; from then on the
    // count must stand.
    Frames(1);
    const std::uint64_t unfocused = Shown();
    Frames(30);
    EXPECT_EQ(Shown(), unfocused);
}

}  // namespace
}  // namespace brindle
