// The visual components from script code on a real scene: word panels
// watched by a letter that a tween moves, colliders made by the script,
// a word panel faded, a panel hidden through its animation, frames set and played.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "HostScene.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "ui/FrameAnimation.h"
#include "ui/PanelAnimator.h"
#include "ui/PanelWord.h"
#include "ui/PanelWordMove.h"
#include "ui/UiSpriteSource.h"

namespace brindle::test {
namespace {

// The script class that Call runs its methods on. The tests drive the components through it and
// then check the log lines it leaves or the state of the host's own nodes.
constexpr const char* kVisual = "HotFix_Project.VisualTests";

// Drops whatever the script method gives back, so a result that a test needs must arrive as a log
// line or as a change in the scene.
void Call(HostScene& scene, const char* method, std::vector<ScriptValue> args = {}) {
    scene.host.CallMethod(kVisual, method, args);
}

ScriptValue Text(const char* text) {
    return ScriptValue(std::string(text));
}

// Gathers the "word: " lines from the whole log in order. Nothing clears them between steps, so a
// later check sees the earlier reports too, and an unchanged size means that nothing new was
// reported.
std::vector<std::string> WordReports(const HostScene& scene) {
    std::vector<std::string> reports;
    for (const auto& line : scene.log.StartingWith("word: ")) reports.push_back(line.text);
    return reports;
}

// Only x is set, so boxes made here share the same height and their distance along x alone decides
// whether they touch.
SceneNode* Boxed(Engine& engine, const char* name, float x, Vec2 size) {
    SceneNode* node = engine.CreateNode(name);
    node->GetTransform().position.x = x;
    node->AddComponent<BoxCollider2D>(size);
    return node;
}

// Who tweens the letter along: the shell's tween runtime from here, or the script's own tween.
enum class Mover { HostSequence, ScriptTween };

// Serves both the printed parameter and the test name suffix. GoogleTest accepts only letters,
// digits and underscores in such a suffix, and each must be unique within the suite.
const char* NameOf(Mover mover) {
    return mover == Mover::HostSequence ? "MovedByAHostSequence" : "MovedByTheScriptsTween";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Mover.
// Without it a failure would not show the mover by this name.
void PrintTo(Mover mover, std::ostream* out) {
    *out << NameOf(mover);
}

class TweenedLetterTest : public ::testing::TestWithParam<Mover> {};

// Letter and panel touch while their centres are less than 5 + 10 = 15 apart. PanelWord1 at 50 is
// therefore entered near x = 35 and left near 65, well before the next box begins at 85. That gap
// keeps each exit ahead of the following enter.
TEST_P(TweenedLetterTest, OverThreeWordPanelsTheScriptHearsEachIndexInOrder) {
    const Mover mover = GetParam();
    RunIsolated([mover] {
        HostScene scene;
        scene.Start();
        Engine& engine = scene.test.engine();
        SceneNode* letter = Boxed(engine, "Letter", 0, {10, 10});
        letter->AddComponent<PanelWordMove>();
        // Three word panels in a row, with two objects between whose names give no index.
        Boxed(engine, "PanelWord1", 50, {20, 20});
        // Neither this name nor PanelWord12 may produce a report. The index is the single digit
        // after PanelWord less one, so PanelWord3 reports 2.
        Boxed(engine, "PanelWordA", 100, {20, 20});
        Boxed(engine, "PanelWord2", 150, {20, 20});
        Boxed(engine, "PanelWord12", 200, {20, 20});
        Boxed(engine, "PanelWord3", 250, {20, 20});
        Call(scene, "WatchWords", {Text("Letter")});
        if (mover == Mover::HostSequence) {
            // Each loop waits a thirtieth of a second and then adds 5, which is 150 units a
            // second, the same pace as the script's 375 units in 2.5 s. A step of 5 is far smaller
            // than the 30 units over which a panel is touched, so no panel is jumped over.
            TweenManager::NewSequence()->SetLoops(-1).AppendInterval(1.0 / 30).AppendCallback(
                [letter] { letter->GetTransform().position.x += 5; });
        } else {
            Call(scene, "SlideLetter", {Text("Letter"), ScriptValue(375.0f), ScriptValue(2.5f)});
        }
        scene.RunFrames(80);  // 2.5 s and a little: 375 units
        EXPECT_EQ(WordReports(scene),
                  (std::vector<std::string>{"word: enter 0 PanelWord1", "word: exit 0 PanelWord1",
                                            "word: enter 1 PanelWord2", "word: exit 1 PanelWord2",
                                            "word: enter 2 PanelWord3", "word: exit 2 PanelWord3"}));
        // Cleared callbacks are not called.
        Call(scene, "StopWatching", {Text("Letter")});
        // Puts the letter on the centre of PanelWord3, where a callback still set would add a
        // seventh report.
        letter->GetTransform().position.x = 250;
        scene.RunFrames(3);
        EXPECT_EQ(WordReports(scene).size(), 6u);
        EXPECT_EQ(scene.Errors(), 0) << scene.ErrorWith("");
    });
}

INSTANTIATE_TEST_SUITE_P(Visual, TweenedLetterTest, ::testing::Values(Mover::HostSequence, Mover::ScriptTween),
                         [](const ::testing::TestParamInfo<Mover>& param) { return std::string(NameOf(param.param)); });

TEST(VisualScriptTest, CollidersMadeByTheScriptTouchWhereTheScriptPutsThem) {
    RunIsolated([] {
        HostScene scene;
        scene.Start();
        Call(scene, "MakeColliders");
        EXPECT_EQ(scene.Count("colliders: 40 0 2 25 True True"), 1);
        scene.RunFrames(3);
        EXPECT_TRUE(WordReports(scene).empty());
        // The box reaches 20 to the right; the circle 25 to the left of 500.
        Call(scene, "MoveScriptLetter", {ScriptValue(454.0f)});
        scene.RunFrames(3);
        EXPECT_TRUE(WordReports(scene).empty());
        Call(scene, "MoveScriptLetter", {ScriptValue(456.0f)});
        scene.RunFrames(3);
        EXPECT_EQ(WordReports(scene), std::vector<std::string>{"word: enter 4 PanelWord5"});
        EXPECT_EQ(scene.Errors(), 0) << scene.ErrorWith("");
    });
}

TEST(VisualScriptTest, WordPanelFadesAndPanelsHideThroughTheirAnimation) {
    RunIsolated([] {
        HostScene scene;
        scene.Start();
        Engine& engine = scene.test.engine();
        SceneNode* word = engine.CreateNode("Word");
        auto* image = engine.CreateNode("Picture", word)->AddComponent<Image>();
        image->color = {10, 20, 30, 255};
        word->AddComponent<PanelWord>()->ImageWord = image;
        Call(scene, "FadeWord", {Text("Word"), ScriptValue(0.5f)});
        // Half of 255 is 127.5, which comes out as 128. The red, green and blue parts must stay as
        // they were.
        EXPECT_EQ(image->color, (Color{10, 20, 30, 128}));

        // Hide fires the trigger; the hide state's clip closes the panel at its end.
        auto controller = std::make_shared<AnimatorController>();
        controller->parameters = {{"Hide", AnimatorController::ParameterType::Trigger, 0}};
        AnimationClip hiding;
        hiding.length = 0.2f;
        hiding.events = {{0.2f, "Close", ""}};
        controller->states = {{"Shown", {}, 1}, {"Hiding", hiding, 1}};
        // Leads from any state to state 1, "Hiding", when parameter 0, the "Hide" trigger, is set.
        // Both numbers are positions in the lists above, so reordering those lists would break the
        // transition.
        controller->transitions = {{AnimatorController::kAnyState, 1, {{0, AnimatorController::Mode::If, 0}}, {}}};
        SceneNode* panel = engine.CreateNode("Panel");
        auto* animator = panel->AddComponent<Animator>(controller);
        panel->AddComponent<PanelAnimator>();
        Call(scene, "HidePanel", {Text("Panel")});
        // Two frames are enough to enter the hiding state but not to reach the clip's event at 0.2
        // s, so the panel must still be active. The eight frames after that carry it past the
        // event.
        scene.RunFrames(2);
        EXPECT_EQ(animator->CurrentStateName(), "Hiding");
        EXPECT_TRUE(panel->ActiveSelf());
        scene.RunFrames(8);
        EXPECT_FALSE(panel->ActiveSelf());

        // This panel has no Animator and so no clip to wait for: it must be inactive as soon as
        // the call returns, with no frame run.
        engine.CreateNode("Still")->AddComponent<PanelAnimator>();
        Call(scene, "CloseStillPanel", {Text("Still")});
        EXPECT_EQ(scene.Count("still: True"), 1);
        EXPECT_FALSE(engine.Find("Still")->ActiveSelf());
        EXPECT_EQ(scene.Errors(), 0) << scene.ErrorWith("");
    });
}

TEST(VisualScriptTest, FramesSetByTheScriptPlayOnceAndStop) {
    RunIsolated([] {
        HostScene scene;
        scene.Start();
        Engine& engine = scene.test.engine();
        SceneNode* stars = engine.CreateNode("Stars");
        auto* image = stars->AddComponent<Image>();
        auto* frames = stars->AddComponent<FrameAnimation>();
        frames->fps = 10;
        frames->loop = false;
        scene.RunFrames(1);  // started: no frames to load
        Call(scene, "SetTwoFrames", {Text("Stars")});
        EXPECT_EQ(scene.Count("frames: 2"), 1);
        Call(scene, "PlayFrames", {Text("Stars")});
        scene.RunFrames(1);
        Call(scene, "ReportFrame", {Text("Stars")});
        EXPECT_EQ(scene.Count("frame: 1 True"), 1);
        EXPECT_EQ(image->sprite, frames->frames[1]);
        // Ten frames outlast both sprites at 10 a second. With looping off, the index then rests
        // at 2, one past the last sprite, and playing is over.
        scene.RunFrames(10);
        Call(scene, "ReportFrame", {Text("Stars")});
        EXPECT_EQ(scene.Count("frame: 2 False"), 1);
        Call(scene, "PlayFrames", {Text("Stars")});
        // No frame runs between play and stop, so the report shows that stopping itself puts the
        // index back to 0.
        Call(scene, "StopFrames", {Text("Stars")});
        Call(scene, "ReportFrame", {Text("Stars")});
        EXPECT_EQ(scene.Count("frame: 0 False"), 1);
        EXPECT_EQ(scene.Errors(), 0) << scene.ErrorWith("");
    });
}

// The source has three of the four frames asked for; the first shows before
// any frame has run, and the animation plays once through the three.
TEST(VisualScriptTest, FramesLoadedByTheScriptShowTheFirstAtOnceAndPlayOnce) {
    RunIsolated([] {
        HostScene scene;
        scene.Start();
        Engine& engine = scene.test.engine();
        std::vector<std::string> asked;
        // Records each path asked for, including the one it refuses, and names each sprite after
        // its path so that the checks below can tell which one is shown. The list is captured by
        // reference and must outlive the calls.
        UiSpriteSource::Install(engine, [&asked](const std::string& path) -> SpritePtr {
            asked.push_back(path);
            if (path == "fx/star0002.png") return nullptr;
            auto sprite = std::make_shared<Sprite>();
            sprite->name = path;
            return sprite;
        });
        engine.CreateNode("CanvasUI")->AddComponent<Canvas>();
        Call(scene, "MakeFrames");
        EXPECT_EQ(scene.Count("made frames: 3 first fx/star0000.png"), 1);
        // The missing third picture does not end the loading: the fourth is still asked for, and
        // each path just once.
        EXPECT_EQ(asked, (std::vector<std::string>{"fx/star0000.png", "fx/star0001.png", "fx/star0002.png",
                                                   "fx/star0003.png"}));
        auto* frames = engine.Find("Burst")->GetComponent<FrameAnimation>();
        scene.RunFrames(20);  // 10 a second: done within 0.3 s
        EXPECT_EQ(frames->frames.size(), 3u) << "the start loads the same frames again";
        // The animation switches itself off after its single pass and leaves the last loaded
        // sprite showing.
        EXPECT_FALSE(frames->Enabled());
        EXPECT_EQ(engine.Find("Burst")->GetComponent<Image>()->sprite->name, "fx/star0003.png");
        EXPECT_EQ(scene.Errors(), 0) << scene.ErrorWith("");
    });
}

}  // namespace
}  // namespace brindle::test
