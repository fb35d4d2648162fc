/*
 * Checks the small visual UI components by what they leave on their nodes: sprites, vertex
 * positions, angles, alpha, animator state and active flags. The helpers that need no scene, such
 * as frame paths, quad spacing and panel name parsing, are called directly. The other cases build
 * nodes in a TestEngine, add components, set their public fields and then run frames, because much
 * of the behaviour depends on elapsed time or on the number of frames. The fixture for frame
 * animation replaces the sprite source, so requested paths can be compared, and a shared animator
 * controller serves the panel and event cases.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/AnimationEvent.h"
#include "ui/FlashRotate.h"
#include "ui/FrameAnimation.h"
#include "ui/PanelAnimator.h"
#include "ui/PanelWord.h"
#include "ui/PanelWordMove.h"
#include "ui/Rotate.h"
#include "ui/TextSpacing.h"
#include "ui/UiSpriteSource.h"

namespace brindle {
namespace {

// Each call makes a new sprite, so the tests compare names rather than pointers.
SpritePtr Named(std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    return sprite;
}

// An engine whose sprite source knows "fx/star_0000" ... "fx/star_0003" and
// records what it was asked for.
class FrameAnimationTest : public ::testing::Test {
protected:
    // The installed source captures this and writes to the fixture's list, so it is usable only
    // while the fixture lives.
    FrameAnimationTest() {
        UiSpriteSource::Install(t.engine(), [this](const std::string& path) -> SpritePtr {
            asked.push_back(path);
            // The upper bound is a string comparison, which works because the numbers are padded
            // to four digits: "fx/star_0003" sorts before "fx/star_0004". The path is recorded
            // first, so refused ones are counted too. substr(3) drops "fx/", leaving "star_0003".
            return path.starts_with("fx/star_") && path < "fx/star_0004" ? Named(path.substr(3)) : nullptr;
        });
    }
    // Sets the fields after AddComponent but before any frame has run; the sprites are requested
    // in the first frame, from these values. It also fills in image, which Shown dereferences, so
    // Make has to come first.
    FrameAnimation* Make(int count, float fps, bool loop) {
        SceneNode* node = t.engine().CreateNode("Stars");
        image = node->AddComponent<Image>();
        auto* frames = node->AddComponent<FrameAnimation>();
        frames->path = "fx/star_{0}";
        frames->count = count;
        frames->fps = fps;
        frames->loop = loop;
        return frames;
    }
    std::string Shown() const { return image->sprite ? image->sprite->name : "none"; }
    // One frame of exactly `seconds` of game time.
    void Frame(double seconds) {
        // The clock moves before the frame runs, so this very frame sees the elapsed time.
        t.clock().Advance(seconds);
        t.engine().RunFrame();
    }

    test::TestEngine t;
    std::vector<std::string> asked;
    Image* image = nullptr;
};

// Four digits is a minimum width, not a limit: 7 is padded to 0007, while 12345 keeps all five
// digits.
TEST(FrameAnimationPathTest, FrameNumbersHaveAtLeastFourDigits) {
    const std::pair<int, const char*> cases[] = {
        {0, "a/f0000.png"}, {7, "a/f0007.png"}, {12, "a/f0012.png"}, {9999, "a/f9999.png"}, {12345, "a/f12345.png"}};
    for (auto [number, expected] : cases) EXPECT_EQ(FrameAnimation::FramePath("a/f{0}.png", number), expected);
}

// At 10 fps a sprite lasts 0.1 s, so each step below is worth exactly one sprite change. Sprite 0
// is loaded but not shown in this run.
TEST_F(FrameAnimationTest, WithoutLoopItShowsFramesOneAndTwoThenStopsOnTwo) {
    FrameAnimation* frames = Make(3, 10, false);
    Frame(0);  // starts: loads the frames, shows nothing new yet
    EXPECT_EQ(asked, (std::vector<std::string>{"fx/star_0000", "fx/star_0001", "fx/star_0002"}));
    ASSERT_EQ(frames->frames.size(), 3u);
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        Frame(0.1);
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"star_0001", "star_0002", "star_0002", "star_0002", "star_0002",
                                               "star_0002"}));
    // Reaching the last sprite without loop disables the component itself, which is why the image
    // stays on star_0002.
    EXPECT_FALSE(frames->Enabled());

    // Play starts over and shows frame 1 at the next frame.
    frames->Play();
    // 0.01 s is only a tenth of a sprite's duration, so the change to star_0001 comes from Play
    // and not from time that has built up.
    Frame(0.01);
    EXPECT_EQ(Shown(), "star_0001");
    EXPECT_EQ(frames->GetCurrentFrameIndex(), 1);
    frames->Stop();
    // Half a second would be worth five changes at 10 fps; after Stop none of them happens.
    Frame(0.5);
    EXPECT_EQ(Shown(), "star_0001");
}

// Six sprites are requested and four are found. The wrap follows the loaded list and not count:
// after star_0003 comes star_0000, with no empty steps for the two that are missing.
TEST_F(FrameAnimationTest, LoopWrapsToFrameZeroAndMissingFramesAreLeftOut) {
    FrameAnimation* frames = Make(6, 10, true);
    Frame(0);
    EXPECT_EQ(asked.size(), 6u);
    EXPECT_EQ(frames->frames.size(), 4u);  // 0004 and 0005 do not exist
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        Frame(0.1);
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"star_0001", "star_0002", "star_0003", "star_0000", "star_0001"}));
    EXPECT_TRUE(frames->Enabled());

    // Replacing the list while the animation runs takes effect at the next change, and with a
    // single sprite every index wraps to it.
    frames->SetFrames({Named("other")});
    Frame(0.1);
    EXPECT_EQ(Shown(), "other");
}

// Five seconds pass in total. Zero fps must mean no change at all, so even the sprite set by hand
// before the first frame survives.
TEST_F(FrameAnimationTest, ZeroFpsNeverChangesTheImage) {
    FrameAnimation* frames = Make(3, 0, true);
    image->sprite = Named("before");
    for (int i = 0; i < 20; ++i) Frame(0.25);
    EXPECT_EQ(Shown(), "before");
    EXPECT_EQ(frames->GetCurrentFrameIndex(), 0);
}

// Returns the x shift of each quad of four vertices. All x start at 0, so the final x is the shift
// itself, and y holds the vertex's own index, so any change to y would show. The checks are EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
std::vector<float> Offsets(TextAlignment alignment, float spacing, std::size_t quads = 5) {
    std::vector<TextVertex> vertices(quads * 4);
    for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i].position = {0, static_cast<float>(i)};
    TextSpacing::Space(vertices, alignment, spacing, 1);
    std::vector<float> offsets;
    for (std::size_t quad = 0; quad < quads; ++quad) {
        for (std::size_t v = quad * 4 + 1; v < quad * 4 + 4; ++v) {
            EXPECT_EQ(vertices[v].position.x, vertices[quad * 4].position.x) << "one offset per quad";
            EXPECT_EQ(vertices[v].position.y, static_cast<float>(v)) << "y is left alone";
        }
        offsets.push_back(vertices[quad * 4].position.x);
    }
    return offsets;
}

// With five quads and spacing 2, left alignment puts quad i at 2i, centre at 2(i - 2) and right at
// 2(i - 4). Only the horizontal part of the alignment matters.
TEST(TextSpacingTest, QuadOffsetsFollowTheAlignmentClass) {
    using V = std::vector<float>;
    struct Case {
        TextAlignment alignment;
        V offsets;
    };
    const Case cases[] = {
        {TextAlignment::UpperLeft, V{0, 2, 4, 6, 8}},     {TextAlignment::MiddleLeft, V{0, 2, 4, 6, 8}},
        {TextAlignment::LowerLeft, V{0, 2, 4, 6, 8}},     {TextAlignment::UpperCenter, V{-4, -2, 0, 2, 4}},
        {TextAlignment::MiddleCenter, V{-4, -2, 0, 2, 4}}, {TextAlignment::LowerCenter, V{-4, -2, 0, 2, 4}},
        {TextAlignment::UpperRight, V{-8, -6, -4, -2, 0}}, {TextAlignment::MiddleRight, V{-8, -6, -4, -2, 0}},
        {TextAlignment::LowerRight, V{-8, -6, -4, -2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Offsets(c.alignment, 2), c.offsets) << static_cast<int>(c.alignment);
    }
    EXPECT_EQ(Offsets(TextAlignment::MiddleCenter, 0), (V{0, 0, 0, 0, 0}));
    // A partial quad at the end is no character and is not moved.
    std::vector<TextVertex> seven(7);
    // Seven vertices make one whole quad and three left over. Vertex 6 would move to 2 if the
    // remainder counted as a second quad; vertex 3 belongs to quad 0, which left alignment keeps
    // at 0.
    TextSpacing::Space(seven, TextAlignment::MiddleLeft, 2, 1);
    EXPECT_EQ(seven[6].position.x, 0);
    EXPECT_EQ(seven[3].position.x, 0);
    std::vector<TextVertex> three(3);
    TextSpacing::Space(three, TextAlignment::MiddleRight, 2, 1);
    EXPECT_EQ(three[0].position.x, 0);
}

TEST(TextSpacingTest, TheTextsMeshIsSpacedInPixelsWhileTheComponentIsActive) {
    test::TestEngine t;
    SceneNode* node = t.engine().CreateNode("Label");
    auto* text = node->AddComponent<Text>();
    text->alignment = TextAlignment::MiddleRight;
    auto* spacing = node->AddComponent<TextSpacing>();
    spacing->fSpacing = 3;
    // Eight vertices are two quads. The spacing of 3 design units at scale 0.5 is 1.5 pixels, and
    // right alignment keeps the last quad at 0, so the first one goes to -1.5.
    auto mesh = [&] {
        std::vector<TextVertex> vertices(8);
        text->ModifyMesh(vertices, 0.5f);  // half a pixel per design unit
        return std::pair{vertices[0].position.x, vertices[4].position.x};
    };
    EXPECT_EQ(mesh(), (std::pair{-1.5f, 0.0f}));
    spacing->SetEnabled(false);
    EXPECT_EQ(mesh(), (std::pair{0.0f, 0.0f}));
    // The node is switched off before the component is enabled again, so this checks that an
    // enabled component on an inactive node leaves the mesh alone.
    node->SetActive(false);
    spacing->SetEnabled(true);
    EXPECT_EQ(mesh(), (std::pair{0.0f, 0.0f}));
}

// The index is the digit minus one, so "PanelWord0" yields -1, which is a value and not nullopt.
// The match is case sensitive and allows exactly one character after the prefix.
TEST(PanelWordMoveTest, OnlyPanelWordAndOneDigitNamesAnIndex) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"PanelWord1", 0},           {"PanelWord0", -1},          {"PanelWord9", 8},
        {"PanelWordA", std::nullopt}, {"PanelWord12", std::nullopt}, {"PanelWord", std::nullopt},
        {"panelWord1", std::nullopt}, {"PanelWorx1", std::nullopt},  {"", std::nullopt},
    };
    for (auto [name, index] : cases) EXPECT_EQ(PanelWordMove::IndexOf(name), index) << name;
}

// The letter is 10 wide and the panels 20, so they overlap within 15 units of a panel's centre.
// Neighbouring panels are 50 apart, so one is left before the next is entered. PanelWordA and
// PanelWord12 have colliders too, but their names give no index and they are not reported.
TEST(PanelWordMoveTest, ATweenedLetterPassingThreePanelsReportsEachInTurn) {
    test::TestEngine t;
    std::vector<std::string> calls;
    SceneNode* letter = t.engine().CreateNode("Letter");
    letter->AddComponent<BoxCollider2D>(Vec2{10, 10});
    auto* watcher = letter->AddComponent<PanelWordMove>();
    watcher->EnterIndex = [&](SceneNode& other, int index) { calls.push_back("enter " + other.Name() + " " + std::to_string(index)); };
    watcher->ExitIndex = [&](SceneNode& other, int index) { calls.push_back("exit " + other.Name() + " " + std::to_string(index)); };
    // Three panels in a row and two objects whose names give no index.
    const std::pair<const char*, float> panels[] = {
        {"PanelWord1", 50}, {"PanelWordA", 100}, {"PanelWord2", 150}, {"PanelWord12", 200}, {"PanelWord3", 250}};
    for (auto [name, x] : panels) {
        SceneNode* panel = t.engine().CreateNode(name);
        panel->GetTransform().position.x = x;
        panel->AddComponent<BoxCollider2D>(Vec2{20, 20});
    }
    // Five units per step is far less than the 30 units over which the boxes overlap, so no panel
    // is jumped over. In 2.5 s the letter travels well beyond the last panel.
    TweenManager::NewSequence()->SetLoops(-1).AppendInterval(1.0 / 30).AppendCallback(
        [letter] { letter->GetTransform().position.x += 5; });
    t.RunFor(2.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter PanelWord1 0", "exit PanelWord1 0", "enter PanelWord2 1",
                                               "exit PanelWord2 1", "enter PanelWord3 2", "exit PanelWord3 2"}));
}

// Rotate turns y by 100 degrees per second, giving 150 in 1.5 s. FlashRotate turns z by a fixed
// amount per frame, 1 degree for the first picture and 1.2 for the second, so the frame without
// elapsed time counts as well: 1 + 45 = 46.
TEST(SmallComponentsTest, RotatorsTurnByTimeAndByFrame) {
    test::TestEngine t;
    SceneNode* spinner = t.engine().CreateNode("Spinner");
    spinner->GetTransform().eulerAngles = {10, 20, 30};
    spinner->AddComponent<Rotate>();
    SceneNode* flashes = t.engine().CreateNode("Flashes");
    SceneNode* one = t.engine().CreateNode("Flash1", flashes);
    SceneNode* two = t.engine().CreateNode("Flash2", flashes);
    auto* flash = flashes->AddComponent<FlashRotate>();
    flash->ImageFlash1 = one;
    flash->ImageFlash2 = two;
    t.engine().RunFrames(1);  // the first frame has no elapsed time
    t.RunFor(1.5);            // 45 frames
    EXPECT_EQ(spinner->GetTransform().eulerAngles.x, 10);
    EXPECT_NEAR(spinner->GetTransform().eulerAngles.y, 20 + 150, 1e-3);
    EXPECT_EQ(spinner->GetTransform().eulerAngles.z, 30);
    EXPECT_NEAR(one->GetTransform().eulerAngles.z, 46, 1e-3);
    EXPECT_NEAR(two->GetTransform().eulerAngles.z, 46 * 1.2, 1e-3);
    // A picture that is gone is skipped.
    t.engine().DestroyImmediate(one);
    // One more frame brings the count to 47 for the remaining picture, so the destroyed one does
    // not stop it.
    t.engine().RunFrames(1);
    EXPECT_NEAR(two->GetTransform().eulerAngles.z, 47 * 1.2, 1e-3);
}

TEST(SmallComponentsTest, PanelWordSetsOnlyTheAlpha) {
    test::TestEngine t;
    SceneNode* node = t.engine().CreateNode("PanelWord1");
    auto* word = node->AddComponent<PanelWord>();
    word->setColorAlpha(0.5f);  // no image: nothing to do
    word->ImageWord = node->AddComponent<Image>();
    word->ImageWord->color = {10, 20, 30, 255};
    // Alpha is the value times 255, rounded: 0.5 gives 127.5 and becomes 128. Values outside 0 to
    // 1 are clamped, so 2 gives 255 and -1 gives 0.
    const std::pair<float, std::uint8_t> cases[] = {{0.5f, 128}, {0, 0}, {1, 255}, {0.2f, 51}, {2, 255}, {-1, 0}};
    for (auto [value, alpha] : cases) {
        word->setColorAlpha(value);
        EXPECT_EQ(word->ImageWord->color, (Color{10, 20, 30, alpha})) << value;
    }
}

// A panel with the states Shown, Hiding (whose clip ends by calling Close) and Other.
std::shared_ptr<AnimatorController> PanelController() {
    auto controller = std::make_shared<AnimatorController>();
    using Type = AnimatorController::ParameterType;
    // Transitions refer to parameters and states by position, so the order of these lists matters.
    // No transition uses "Go".
    controller->parameters = {{"Hide", Type::Trigger, 0}, {"Go", Type::Trigger, 0}, {"level", Type::Float, 0},
                              {"count", Type::Int, 0},    {"open", Type::Bool, 0}};
    AnimationClip hiding;
    hiding.length = 0.2f;
    // The event sits at the very end of the 0.2 s clip, so Close comes only once the clip has
    // played through.
    hiding.events = {{0.2f, "Close", ""}};
    controller->states = {{"Shown", {}, 1}, {"Hiding", hiding, 1}, {"Other", {}, 1}};
    // From any state to state 1, "Hiding", when parameter 0, "Hide", is triggered. Nothing leads
    // to "Other", so it can only be entered by name.
    controller->transitions = {{AnimatorController::kAnyState, 1, {{0, AnimatorController::Mode::If, 0}}, std::nullopt}};
    return controller;
}

TEST(SmallComponentsTest, PanelAnimatorHidesThroughTheAnimationWhichCloses) {
    test::TestEngine t;
    SceneNode* panel = t.engine().CreateNode("Panel");
    auto* animator = panel->AddComponent<Animator>(PanelController());
    auto* hider = panel->AddComponent<PanelAnimator>();
    // The component finds the Animator already on its node as soon as it is added, before any
    // frame runs.
    EXPECT_EQ(hider->animator, animator);
    t.RunFor(0.5);
    EXPECT_TRUE(panel->ActiveSelf());
    // Hide only starts the animation. After 0.1 s the clip is half done and the panel is still
    // active; another 0.2 s passes the event at 0.2 s, whose Close deactivates it.
    hider->Hide();
    t.RunFor(0.1);
    EXPECT_EQ(animator->CurrentStateName(), "Hiding");
    EXPECT_TRUE(panel->ActiveSelf());
    t.RunFor(0.2);
    EXPECT_FALSE(panel->ActiveSelf());

    // Without a controller Hide does nothing; Close still closes.
    SceneNode* bare = t.engine().CreateNode("Bare");
    auto* plain = bare->AddComponent<PanelAnimator>();
    plain->Hide();
    plain->Close();
    EXPECT_FALSE(bare->ActiveSelf());
}

TEST(SmallComponentsTest, AnimationEventSetsWhatIsNamedThenCallsBack) {
    test::TestEngine t;
    SceneNode* node = t.engine().CreateNode("Panel");
    auto* animator = node->AddComponent<Animator>(PanelController());
    auto* event = node->AddComponent<AnimationEvent>();
    ASSERT_EQ(event->m_Animator, animator);
    int callbacks = 0;
    event->OnEvent();  // nothing named, no callback: nothing happens
    event->OnCallback = [&] {
        ++callbacks;
        // Checked inside the callback, because afterwards the order of setting and calling could
        // no longer be told.
        EXPECT_EQ(animator->GetFloat("level"), 0.25f);  // everything is set before the callback
    };
    event->StateName = "Other";
    event->TriggerName = "Go";
    event->FloatName = "level";
    event->FloatValue = 0.25f;
    event->IntName = "count";
    event->IntValue = 3;
    event->BoolName = "open";
    event->BoolValue = true;
    EXPECT_TRUE(event->ReceiveMessage("OnEvent", ""));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(animator->GetInteger("count"), 3);
    EXPECT_TRUE(animator->GetBool("open"));
    t.engine().RunFrames(1);
    // Shows that StateName was applied, since the controller has no transition into "Other".
    EXPECT_EQ(animator->CurrentStateName(), "Other");
    // These messages are accepted, hence true, but do not run OnCallback: the count stays at 1. An
    // unknown name returns false.
    for (const char* other : {"OnStringEvent", "OnIntEvent", "OnFloatEvent", "OnObjectEvent"}) {
        EXPECT_TRUE(event->ReceiveMessage(other, "5"));
    }
    EXPECT_FALSE(event->ReceiveMessage("OnOther", ""));
    EXPECT_EQ(callbacks, 1);
}

}  // namespace
}  // namespace brindle
