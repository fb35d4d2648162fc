/*
 * Builds nodes from JSON bundles and checks what the components on them received. ParseBundle
 * wraps a controllers object and a single node into a bundle, and UiTemplate then instantiates
 * that node in a TestEngine. One case plays the resulting animator through its states, one
 * compares fields and references straight after instantiation, and the last feeds in broken
 * definitions and expects a UiBundleError that names the culprit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestEngine.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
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
#include "ui/UiBundle.h"
#include "ui/UiTemplate.h"

namespace brindle {
namespace {

// Both arguments are pasted into the text as they are, so each must be a complete JSON value. The
// node is stored under the key "panel", which is what the tests look up.
std::shared_ptr<const UiBundle> ParseBundle(const std::string& controllers, const std::string& node) {
    std::string text = R"({"format":"brindle-ui-bundle","version":1,"controllers":)" + controllers +
                       R"(,"objects":{"panel":)" + node + "}}";
    return std::make_shared<const UiBundle>(
        UiBundle::Parse({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
}

// "Shown" is the default although it is listed second. It fades in over 0.5 s. "Hiding" runs its 1
// s clip at speed 2, so it takes 0.5 s and switches the Badge off after 0.25 s; exitTime 1 then
// leads on to "Hidden".
constexpr const char* kPanelController = R"({"fade":{
    "parameters":[{"name":"Hide","type":"trigger"},{"name":"open","type":"bool","default":true}],
    "defaultState":"Shown",
    "states":[{"name":"Hidden"},
              {"name":"Shown","clip":{"curves":[{"property":"color.a","keys":[[0,0],[0.5,1]]}]}},
              {"name":"Hiding","speed":2,"clip":{"curves":[{"property":"color.a","keys":[[0,1],[1,0]]},
                                                          {"path":"Badge","property":"active","interpolation":"constant","keys":[[0,1],[0.5,0]]}],
                                               "events":[{"time":1,"function":"Close"}]}}],
    "transitions":[{"from":"Any","to":"Hiding","conditions":[{"parameter":"Hide","mode":"if"}]},
                   {"from":"Hiding","to":"Hidden","exitTime":1}]}})";

// The box gives no size and Dot gives no radius, so both must be derived from their rects; Badge
// states its radius and has no rect.
constexpr const char* kPanelNode = R"({"name":"Panel","rect":{"sizeDelta":[200,80]},
    "components":[{"type":"Image"},{"type":"Animator","controller":"fade"},
                  {"type":"BoxCollider2D","offset":[0,10]}],
    "children":[{"name":"Badge","components":[{"type":"CircleCollider2D","radius":12}]},
                {"name":"Dot","rect":{"sizeDelta":[30,40]},"components":[{"type":"CircleCollider2D"}]}]})";

TEST(VisualTemplateTest, AnimatorAndCollidersComeFromTheTemplate) {
    test::TestEngine t;
    auto bundle = ParseBundle(kPanelController, kPanelNode);
    SceneNode* panel = UiTemplate(bundle, *bundle->Object("panel")).Instantiate(t.engine(), nullptr);
    auto* box = panel->GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    // Taken from the node's sizeDelta, as the component gives only an offset.
    EXPECT_EQ(box->Size(), (Vec2{200, 80}));
    EXPECT_EQ(box->Offset(), (Vec2{0, 10}));
    EXPECT_EQ(panel->FindChild("Badge")->GetComponent<CircleCollider2D>()->Radius(), 12);
    // Half of 30, the shorter side of Dot's 30 by 40 rect.
    EXPECT_EQ(panel->FindChild("Dot")->GetComponent<CircleCollider2D>()->Radius(), 15);

    auto* animator = panel->GetComponent<Animator>();
    auto* image = panel->GetComponent<Image>();
    // No frame has run yet: the default state and the parameter defaults are in place right after
    // instantiation.
    EXPECT_EQ(animator->CurrentStateName(), "Shown");
    EXPECT_TRUE(animator->GetBool("open"));
    // One second is more than the 0.5 s fade, so alpha has reached its last key, 1, which is 255
    // in the image's colour.
    t.RunFor(1);
    EXPECT_EQ(image->color.a, 255);
    animator->SetTrigger("Hide");
    // 0.3 s at speed 2 is clip time 0.6, beyond the Badge's key at 0.5 but before the exit at 1.
    t.RunFor(0.3);  // twice as fast: past the clip's middle
    EXPECT_EQ(animator->CurrentStateName(), "Hiding");
    EXPECT_FALSE(panel->FindChild("Badge")->ActiveSelf());
    // Now 0.6 s have passed, or 1.2 in clip time, so the exit has been taken. "Hidden" has no
    // clip, and alpha keeps the 0 that "Hiding" ended on.
    t.RunFor(0.3);
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
    EXPECT_EQ(image->color.a, 0);
}

// References are written as paths relative to the board, and they point to children that stand
// later in the same JSON. No frame is run, so every reference must be resolved by the time
// Instantiate returns. The names "f" and "i" match no parameter of the controller; here they are
// only compared as strings.
TEST(VisualTemplateTest, SmallComponentsTakeTheirFieldsFromTheTemplate) {
    test::TestEngine t;
    auto bundle = ParseBundle(kPanelController, R"({"name":"Board","components":[
        {"type":"Image"},{"type":"Animator","controller":"fade"},{"type":"PanelAnimator"},
        {"type":"AnimationEvent","StateName":"Hidden","TriggerName":"Hide","FloatName":"f","FloatValue":0.5,
         "IntName":"i","IntValue":3,"BoolName":"open","BoolValue":true},
        {"type":"FlashRotate","ImageFlash1":"Flash/One","ImageFlash2":"Flash/Two"},
        {"type":"PanelWord","ImageWord":"Word"},{"type":"PanelWordMove"},{"type":"Rotate"}],
      "children":[{"name":"Flash","children":[{"name":"One"},{"name":"Two"}]},
                  {"name":"Word","components":[{"type":"Image"}]},
                  {"name":"Label","components":[{"type":"Text"},{"type":"TextSpacing","fSpacing":2.5}]},
                  {"name":"Stars","components":[{"type":"Image"},
                     {"type":"FrameAnimation","path":"fx/s{0}","count":4,"fps":12,"loop":false}]}]})");
    SceneNode* board = UiTemplate(bundle, *bundle->Object("panel")).Instantiate(t.engine(), nullptr);
    // The template names no animator for this component or for AnimationEvent; both pick up the
    // one on their own node.
    EXPECT_EQ(board->GetComponent<PanelAnimator>()->animator, board->GetComponent<Animator>());
    auto* event = board->GetComponent<AnimationEvent>();
    EXPECT_EQ(event->m_Animator, board->GetComponent<Animator>());
    EXPECT_EQ(event->StateName + event->TriggerName + event->FloatName + event->IntName + event->BoolName, "HiddenHidefiopen");
    EXPECT_EQ(event->FloatValue, 0.5f);
    EXPECT_EQ(event->IntValue, 3);
    EXPECT_TRUE(event->BoolValue);
    auto* flash = board->GetComponent<FlashRotate>();
    EXPECT_EQ(flash->ImageFlash1, board->FindChild("Flash/One"));
    EXPECT_EQ(flash->ImageFlash2, board->FindChild("Flash/Two"));
    // The path names a node, but the field receives that node's Image component.
    EXPECT_EQ(board->GetComponent<PanelWord>()->ImageWord, board->FindChild("Word")->GetComponent<Image>());
    EXPECT_NE(board->GetComponent<PanelWordMove>(), nullptr);
    EXPECT_NE(board->GetComponent<Rotate>(), nullptr);
    auto* label = board->FindChild("Label");
    EXPECT_EQ(label->GetComponent<TextSpacing>()->fSpacing, 2.5f);
    // Shows that TextSpacing has registered with the Text beside it, without which its spacing
    // would not reach the mesh.
    EXPECT_TRUE(label->GetComponent<Text>()->HasMeshModifiers());
    auto* frames = board->FindChild("Stars")->GetComponent<FrameAnimation>();
    EXPECT_EQ(frames->path, "fx/s{0}");
    EXPECT_EQ(frames->count, 4);
    EXPECT_EQ(frames->fps, 12);
    EXPECT_FALSE(frames->loop);
}

// Each case breaks one thing and gives the part of the message that identifies it. In the last one
// the controller itself is valid, but the node asks for "d" while only "c" exists.
TEST(VisualTemplateTest, MalformedControllersAreRefusedByName) {
    struct Case {
        const char* controllers;
        const char* node;
        const char* error;
    };
    const Case cases[] = {
        {R"({"c":{"states":[]}})", R"({"name":"P"})", "a controller needs a state"},
        {R"({"c":{"states":[{"name":"A"}],"transitions":[{"from":"A","to":"B"}]}})", R"({"name":"P"})",
         "to names no state: B"},
        {R"({"c":{"states":[{"name":"A"}],"transitions":[{"from":"Any","to":"A","conditions":[{"parameter":"x"}]}]}})",
         R"({"name":"P"})", "names no parameter: x"},
        {R"({"c":{"states":[{"name":"A","clip":{"curves":[{"property":"colour.a","keys":[[0,1]]}]}}]}})",
         R"({"name":"P"})", "unknown property \"colour.a\""},
        {R"({"c":{"parameters":[{"name":"p","type":"vector"}],"states":[{"name":"A"}]}})", R"({"name":"P"})",
         "unknown type \"vector\""},
        {R"({"c":{"states":[{"name":"A"}]}})", R"({"name":"P","components":[{"type":"Animator","controller":"d"}]})",
         "no controller d"},
    };
    // One engine serves all the cases, so the final check on Roots covers nodes left behind by any
    // of them.
    test::TestEngine t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Parsing and instantiating share the try block, so an error from either step counts.
        // Reaching ADD_FAILURE means that the broken input was accepted.
        try {
            auto bundle = ParseBundle(c.controllers, c.node);
            UiTemplate(bundle, *bundle->Object("panel")).Instantiate(t.engine(), nullptr);
            ADD_FAILURE() << "accepted";
        } catch (const UiBundleError& error) {
            // Only a part of the message is compared, so it may carry more text around the
            // expected words.
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
    EXPECT_TRUE(t.engine().Roots().empty());
}

}  // namespace
}  // namespace brindle
