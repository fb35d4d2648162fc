/*
 * Builds UI nodes from JSON text and checks the result, both for a well-formed form and for
 * descriptions that must be refused. Bundle wraps a node description into a complete bundle, and
 * Build parses it and instantiates it as a scene root. The first test reads every component back
 * from one large form, including defaults for fields the JSON omits. The table-driven test expects
 * a UiBundleError that names the fault and a scene left empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestEngine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/ContentSizeFitter.h"
#include "ui/GridLayoutGroup.h"
#include "ui/HorizontalLayoutGroup.h"
#include "ui/LayoutElement.h"
#include "ui/UiBundle.h"
#include "ui/UiTemplate.h"
#include "ui/VerticalLayoutGroup.h"

namespace brindle {
namespace {

// The text opens the outer object and "objects"; the two braces at the end close them after the
// node. The node must therefore be one complete JSON object, or the parse itself fails.
std::shared_ptr<const UiBundle> Bundle(const std::string& node) {
    const std::string text = R"({"format":"brindle-ui-bundle","version":1,"objects":{"form":)" + node + "}}";
    return std::make_shared<const UiBundle>(UiBundle::Parse({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
}

// The lookup result is dereferenced unchecked because Bundle stores its node under "form". The
// null parent makes the built node a root, which lets the refusal test look for leftovers among
// the engine's roots. A faulty description surfaces as an exception from here.
SceneNode* Build(test::TestEngine& t, const std::string& node) {
    auto bundle = Bundle(node);
    return UiTemplate(bundle, *bundle->Object("form")).Instantiate(t.engine(), nullptr);
}

// A settings form: two toggles in the root's group (one on), a faded locked
// panel, a name field, a row of tiles, a grid, a fitted column and a mask.
constexpr const char* kForm = R"({"name":"Form","components":[{"type":"ToggleGroup","allowSwitchOff":true}],"children":[
  {"name":"Music","children":[{"name":"Check"}],
   "components":[{"type":"Toggle","isOn":true,"graphic":"Check","group":"."}]},
  {"name":"Sound","children":[{"name":"Check"}],
   "components":[{"type":"Toggle","graphic":"Check","group":".","interactable":false}]},
  {"name":"Locked","components":[{"type":"CanvasGroup","alpha":0.5,"interactable":false,"blocksRaycasts":false},
                                 {"type":"PointerEvents"},{"type":"RectMask2D"}]},
  {"name":"Name","children":[{"name":"Shown","components":[{"type":"Text","supportRichText":true}]},{"name":"Hint","components":[{"type":"Text"}]}],
   "components":[{"type":"InputField","text":"Ann","characterLimit":12,"textComponent":"Shown","placeholder":"Hint",
     "caretBlinkRate":0,"caretWidth":3.5,"caretColor":"#FF0000","selectionColor":"#00FF0080"}]},
  {"name":"Tiles","components":[{"type":"HorizontalLayoutGroup","padding":[5,6,7,8],"spacing":10,
     "childAlignment":"MiddleCenter","childControlWidth":false,"childForceExpandHeight":false}],
   "children":[{"name":"T","components":[{"type":"LayoutElement","preferredWidth":90,"flexibleHeight":2,"ignoreLayout":true}]}]},
  {"name":"Levels","components":[{"type":"GridLayoutGroup","cellSize":[120,80],"spacing":[4,6],"startCorner":"LowerRight",
     "startAxis":"Vertical","constraint":"FixedRowCount","constraintCount":3}]},
  {"name":"Words","components":[{"type":"VerticalLayoutGroup"},{"type":"ContentSizeFitter","verticalFit":"PreferredSize"}]}]})";

TEST(InputTemplateTest, TheNewerComponentsComeWithTheirFields) {
    test::TestEngine t;
    SceneNode* form = Build(t, kForm);
    auto* group = form->GetComponent<ToggleGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->allowSwitchOff);
    auto* music = form->FindChild("Music")->GetComponent<Toggle>();
    auto* sound = form->FindChild("Sound")->GetComponent<Toggle>();
    // The group path "." is resolved from the top of the template, not from the toggle: it names
    // Form, which holds the ToggleGroup. The graphic path "Check", in contrast, is looked up below
    // the toggle's own node.
    EXPECT_EQ(music->Group(), group);
    EXPECT_EQ(sound->Group(), group);
    EXPECT_TRUE(music->IsOn());
    EXPECT_FALSE(sound->interactable);
    EXPECT_TRUE(form->FindChild("Music/Check")->ActiveSelf());
    // Sound leaves out isOn and so starts off, which makes its check inactive.
    EXPECT_FALSE(form->FindChild("Sound/Check")->ActiveSelf()) << "the graphic follows the value";
    // Setting the value from code works although the toggle is not interactable. Both toggles
    // share the group, so turning this one on switches Music off.
    sound->SetIsOn(true);
    EXPECT_FALSE(music->IsOn()) << "one on in the group";

    SceneNode* locked = form->FindChild("Locked");
    auto* fade = locked->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(fade->Alpha(), 0.5f);
    EXPECT_FALSE(fade->interactable);
    EXPECT_FALSE(fade->blocksRaycasts);
    EXPECT_NE(locked->GetComponent<PointerEvents>(), nullptr);
    EXPECT_NE(locked->GetComponent<RectMask2D>(), nullptr);

    auto* field = form->FindChild("Name")->GetComponent<InputField>();
    EXPECT_EQ(field->Text(), "Ann");
    EXPECT_EQ(field->characterLimit, 12u);
    EXPECT_EQ(form->FindChild("Name/Shown")->GetComponent<Text>()->text, "Ann") << "shown in its text";
    EXPECT_FALSE(form->FindChild("Name/Hint")->ActiveSelf()) << "no hint over a text";
    EXPECT_FLOAT_EQ(field->caretBlinkRate, 0) << "a steady caret";
    EXPECT_FLOAT_EQ(field->caretWidth, 3.5f);
    EXPECT_EQ(field->caretColor, (Color{255, 0, 0, 255}));
    // The last two hex digits are alpha, and 80 in hex is 128. The caret colour above has only six
    // digits and gets full alpha, 255.
    EXPECT_EQ(field->selectionColor, (Color{0, 255, 0, 128}));
    EXPECT_TRUE(form->FindChild("Name/Shown")->GetComponent<Text>()->supportRichText);
    EXPECT_FALSE(form->FindChild("Name/Hint")->GetComponent<Text>()->supportRichText) << "off unless asked";

    auto* tiles = form->FindChild("Tiles")->GetComponent<HorizontalLayoutGroup>();
    // The four JSON numbers fill RectOffset in its own field order.
    EXPECT_EQ(tiles->padding, (RectOffset{5, 6, 7, 8}));
    EXPECT_FLOAT_EQ(tiles->spacing, 10);
    EXPECT_EQ(tiles->childAlignment, TextAlignment::MiddleCenter);
    EXPECT_FALSE(tiles->childControlWidth);
    // Not mentioned in the JSON, so it keeps its default of true; the two fields around it were
    // switched off explicitly.
    EXPECT_TRUE(tiles->childControlHeight);
    EXPECT_FALSE(tiles->childForceExpandHeight);
    auto* element = form->FindChild("Tiles/T")->GetComponent<LayoutElement>();
    EXPECT_FLOAT_EQ(element->preferredWidth, 90);
    EXPECT_FLOAT_EQ(element->flexibleHeight, 2);
    // Left out of the JSON, so it stays at -1, a value outside the normal range of widths that
    // marks it as not set.
    EXPECT_FLOAT_EQ(element->minWidth, -1);
    EXPECT_TRUE(element->ignoreLayout);

    auto* grid = form->FindChild("Levels")->GetComponent<GridLayoutGroup>();
    EXPECT_EQ(grid->cellSize, (Vec2{120, 80}));
    EXPECT_EQ(grid->spacing, (Vec2{4, 6}));
    // Enum fields are written in the JSON as the enumerator's name, here "LowerRight".
    EXPECT_EQ(grid->startCorner, GridLayoutGroup::Corner::LowerRight);
    EXPECT_EQ(grid->startAxis, GridLayoutGroup::Axis::Vertical);
    EXPECT_EQ(grid->constraint, GridLayoutGroup::Constraint::FixedRowCount);
    EXPECT_EQ(grid->constraintCount, 3);
    SceneNode* words = form->FindChild("Words");
    EXPECT_NE(words->GetComponent<VerticalLayoutGroup>(), nullptr);
    EXPECT_EQ(words->GetComponent<ContentSizeFitter>()->verticalFit, ContentSizeFitter::FitMode::PreferredSize);
    // Only verticalFit was given; the other axis stays unconstrained.
    EXPECT_EQ(words->GetComponent<ContentSizeFitter>()->horizontalFit, ContentSizeFitter::FitMode::Unconstrained);
}

// node is the description to build and error a piece of the expected message, not the whole of it.
struct Refusal {
    const char* name;
    const char* node;
    const char* error;
};

// Lets GoogleTest print the case name in failures rather than the bytes of three pointers.
void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

class InputTemplateRefusal : public ::testing::TestWithParam<Refusal> {};

// A malformed component is refused by name and leaves nothing in the scene.
TEST_P(InputTemplateRefusal, NamesTheFaultAndLeavesNothing) {
    test::TestEngine t;
    try {
        Build(t, GetParam().node);
        // Reached only when nothing was thrown. By default FAIL records the failure and returns
        // from the test, so the handler below does not see it. An exception of another type is not
        // caught here and fails the test as well.
        FAIL() << "built";
    } catch (const UiBundleError& error) {
        // Searches for the expected piece anywhere in the message, so a case can leave out the
        // node path in front; the full message is printed on a mismatch.
        EXPECT_NE(std::string(error.what()).find(GetParam().error), std::string::npos) << error.what();
    }
    // One frame runs before the count, so that nodes whose destruction is put off to the end of a
    // frame are not taken for leftovers.
    t.engine().RunFrames(1);
    EXPECT_TRUE(t.engine().Roots().empty());
}

// Each entry has one fault, so the message can only be about that. The first also pins the node
// path, "/F/T", in front of the message. Limits are tested just outside the range: 0 for a count
// that starts at 1, -1 for a limit that starts at 0. 1e20 is a whole number but far too large for
// an int, and must get the same refusal as 0 instead of being converted.
const Refusal kRefusals[] = {
    {"GroupPathNamesNothing", R"({"name":"F","children":[{"name":"T","components":[{"type":"Toggle","group":"Nope"}]}]})",
     "/F/T: group names no node with a ToggleGroup: Nope"},
    {"GroupPathWithoutAGroup", R"({"name":"F","children":[{"name":"T","components":[{"type":"Toggle","group":"."}]}]})",
     "group names no node with a ToggleGroup: ."},
    {"GraphicBelowNothing", R"({"name":"F","components":[{"type":"Toggle","graphic":"Check"}]})", "graphic names no child: Check"},
    {"UnknownAlignment", R"({"name":"F","components":[{"type":"VerticalLayoutGroup","childAlignment":"Middle"}]})",
     "childAlignment is not one of UpperLeft, UpperCenter"},
    {"PaddingOfThree", R"({"name":"F","components":[{"type":"HorizontalLayoutGroup","padding":[1,2,3]}]})",
     "padding is not four whole numbers"},
    {"ConstraintCountZero", R"({"name":"F","components":[{"type":"GridLayoutGroup","constraintCount":0}]})",
     "constraintCount is not a whole number from 1"},
    {"UnknownFitMode", R"({"name":"F","components":[{"type":"ContentSizeFitter","verticalFit":"Tight"}]})",
     "verticalFit is not one of Unconstrained, MinSize, PreferredSize"},
    {"HugeConstraintCount", R"({"name":"F","components":[{"type":"GridLayoutGroup","constraintCount":1e20}]})",
     "constraintCount is not a whole number from 1"},
    {"NegativeCharacterLimit", R"({"name":"F","components":[{"type":"InputField","characterLimit":-1}]})",
     "characterLimit is not a whole number from 0"},
    {"NegativeCaretWidth", R"({"name":"F","components":[{"type":"InputField","caretWidth":-2}]})",
     "caretWidth is not a number from 0"},
    {"NegativeBlinkRate", R"({"name":"F","components":[{"type":"InputField","caretBlinkRate":-1}]})",
     "caretBlinkRate is not a number from 0"},
    {"SelectionColourNotHex", R"({"name":"F","components":[{"type":"InputField","selectionColor":"blue"}]})",
     "selectionColor is not #RRGGBB or #RRGGBBAA"},
    {"RichTextNotABool", R"({"name":"F","components":[{"type":"Text","supportRichText":"yes"}]})",
     "supportRichText is not true or false"},
    {"MisspelledField", R"({"name":"F","components":[{"type":"CanvasGroup","alhpa":0.5}]})", "unknown member \"alhpa\""},
};

// The case name becomes part of the test name, so each must be unique and consist of letters,
// digits and underscores only; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Templates, InputTemplateRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brindle
