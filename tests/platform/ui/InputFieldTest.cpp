/*
 * Drives an InputField with injected keys, text and compositions, then checks its text, what its
 * text component shows, its caret and its selection. The fixture builds a field and a second box
 * under one canvas; a tap on the field gives it the focus, and Play sends steps to the engine's
 * Input and runs frames so that they take effect. The table of edits runs through one
 * parameterized test, while the focus tests cover the end of editing, caret blinking and the edit
 * view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventSystem.h"

namespace brindle {
namespace {

// One step of typing: a key with its modifiers, typed text ("+text") or an
// input method's composition ("~text"; "~" alone ends it).
struct Step {
    // Injected only when typed is empty; in text and composition steps it is just a filler.
    KeyCode key = KeyCode::Escape;
    KeyModifiers modifiers;
    std::string typed;
};

Step Key(KeyCode key) { return {key, {}, {}}; }
Step Shift(KeyCode key) { return {key, {true, false}, {}}; }
Step Control(KeyCode key) { return {key, {false, true}, {}}; }
Step Typed(std::string text) { return {KeyCode::Escape, {}, "+" + std::move(text)}; }
// The prefix keeps typed non-empty even for Composing(""), so Play sends an empty composition and
// not a key.
Step Composing(std::string text) { return {KeyCode::Escape, {}, "~" + std::move(text)}; }

struct EditCase {
    const char* name;
    const char* start;
    std::vector<Step> steps;
    const char* text;     // the field's text after the steps
    const char* shown;    // what the text component shows
    // Both count code points, not bytes. They are equal when nothing is selected, and after a
    // backward selection the caret is the smaller one.
    std::size_t caret, anchor;
    int changes;          // onValueChanged calls
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

// Screen 1080x1920, so design units are pixels. A focused field of 12
// characters at most, whose text child shows the text; a button elsewhere.
class InputFieldTest : public ::testing::TestWithParam<EditCase> {
protected:
    InputFieldTest() {
        SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
        // Offset 300 upwards from the centre puts the field at screen (540, 660), since screen y
        // is 960 - 300. The other box, at -300, lands at (540, 1260). The taps in the tests rely
        // on these points.
        SceneNode* node = Box("Field", canvas, {0, 300});
        shown = t.engine().CreateNode("Shown", node)->AddComponent<Text>();
        field = node->AddComponent<InputField>();
        field->textComponent = &shown->Node();
        field->characterLimit = 12;
        field->onValueChanged.AddListener([this](const std::string&) { ++changes; });
        field->onEndEdit.AddListener([this](const std::string& text) { ends.push_back(text); });
        elsewhere = Box("Elsewhere", canvas, {0, -300});
    }

    SceneNode* Box(const char* name, SceneNode* parent, Vec2 position) {
        SceneNode* node = t.engine().CreateNode(name, parent);
        node->EnsureRect() = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {600, 100}};
        // Gives the box a graphic that the pointer can hit.
        node->AddComponent<Image>();
        return node;
    }

    // Injects all steps before any frame runs, so a case also depends on keys, text and
    // compositions being handled in the order they were sent.
    void Play(const std::vector<Step>& steps) {
        Input& input = t.engine().GetInput();
        for (const Step& step : steps) {
            if (step.typed.empty()) input.InjectKeyDown(step.key, step.modifiers);
            else if (step.typed[0] == '+') input.InjectText(step.typed.substr(1));
            else input.InjectComposition(step.typed.substr(1));
        }
        t.engine().RunFrames(2);
    }

    // Before the engine: the field's end of editing runs when the engine destroys it.
    int changes = 0;
    std::vector<std::string> ends;
    test::TestEngine t;
    UiEventSystem pointer{t.engine(), 1080, 1920};
    Text* shown = nullptr;
    InputField* field = nullptr;
    SceneNode* elsewhere = nullptr;
};

TEST_P(InputFieldTest, EditsAtTheCaretAndTheSelection) {
    const EditCase& c = GetParam();
    // Setting the text this way calls no listener, so changes still stands at 0 when the steps
    // begin.
    field->SetTextWithoutNotify(c.start);
    t.engine().RunFrames(1);
    // Taking the focus puts the caret at the end of the text, which is where the steps of each
    // case start from.
    pointer.Tap({540, 660});
    ASSERT_TRUE(field->IsFocused());
    Play(c.steps);
    EXPECT_EQ(field->Text(), c.text);
    // Differs from the field's text only while a composition is open.
    EXPECT_EQ(shown->text, c.shown);
    EXPECT_EQ(field->CaretPosition(), c.caret);
    EXPECT_EQ(field->SelectionAnchor(), c.anchor);
    EXPECT_EQ(changes, c.changes);
}

// LeftThenBackspace moves the caret in "abc" from 3 to 2, deletes "b" and ends at 1. In
// TheLimitCountsTheReplacedSelection the selected "b" frees one of the 12 places, so only "X" of
// "XYZ" fits. In CodePointsNotBytes the caret ends at 2, though "nü" takes three bytes in UTF-8.
// An open composition is no change in itself, but replacing a selection with one is:
// CompositionReplacesTheSelection empties the text and counts 1.
const EditCase kEdits[] = {
    {"TypingGoesToTheEnd", "ab", {Typed("cd")}, "abcd", "abcd", 4, 4, 1},
    {"LeftThenBackspace", "abc", {Key(KeyCode::Left), Key(KeyCode::Backspace)}, "ac", "ac", 1, 1, 1},
    {"HomeThenDelete", "abc", {Key(KeyCode::Home), Key(KeyCode::Delete)}, "bc", "bc", 0, 0, 1},
    {"BackspaceAtTheStartDoesNothing", "ab", {Key(KeyCode::Home), Key(KeyCode::Backspace)}, "ab", "ab", 0, 0, 0},
    {"ShiftLeftSelectsBackwards", "abcd", {Shift(KeyCode::Left), Shift(KeyCode::Left)}, "abcd", "abcd", 2, 4, 0},
    {"TypingReplacesTheSelection", "abcd", {Shift(KeyCode::Left), Shift(KeyCode::Left), Typed("X")}, "abX", "abX", 3, 3, 1},
    {"SelectAllAndReplace", "hello", {Control(KeyCode::A), Typed("hi")}, "hi", "hi", 2, 2, 1},
    {"SelectAllAndBackspace", "hello", {Control(KeyCode::A), Key(KeyCode::Backspace)}, "", "", 0, 0, 1},
    {"ShiftHomeThenDelete", "abcd", {Key(KeyCode::Left), Shift(KeyCode::Home), Key(KeyCode::Delete)}, "d", "d", 0, 0, 1},
    {"LeftCollapsesASelectionToItsStart", "abcd", {Control(KeyCode::A), Key(KeyCode::Left)}, "abcd", "abcd", 0, 0, 0},
    {"RightCollapsesASelectionToItsEnd", "abcd", {Key(KeyCode::Home), Shift(KeyCode::Right), Key(KeyCode::Right)}, "abcd", "abcd", 1, 1, 0},
    {"AWithoutControlIsNoSelection", "ab", {Key(KeyCode::A)}, "ab", "ab", 2, 2, 0},
    {"CodePointsNotBytes", "né", {Key(KeyCode::Left), Typed("ü")}, "nüé", "nüé", 2, 2, 1},
    {"TheLimitCutsTyping", "0123456789", {Typed("abcd")}, "0123456789ab", "0123456789ab", 12, 12, 1},
    {"TheLimitCountsTheReplacedSelection", "0123456789ab", {Shift(KeyCode::Left), Typed("XYZ")}, "0123456789aX", "0123456789aX", 12, 12, 1},
    {"CompositionShowsAtTheCaretOnly", "ab", {Key(KeyCode::Left), Composing("ni")}, "ab", "anib", 1, 1, 0},
    {"CommittedCompositionIsTyped", "ab", {Key(KeyCode::Left), Composing("ni"), Composing(""), Typed("你")}, "a你b", "a你b", 2, 2, 1},
    {"CancelledCompositionLeavesNothing", "ab", {Composing("ni"), Composing("")}, "ab", "ab", 2, 2, 0},
    {"CompositionReplacesTheSelection", "abcd", {Control(KeyCode::A), Composing("x")}, "", "x", 0, 0, 1},
};

// GoogleTest needs these names to be unique and made of letters, digits or underscores, so new
// cases must follow that.
INSTANTIATE_TEST_SUITE_P(Field, InputFieldTest, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& param) { return std::string(param.param.name); });

// Reuses the fixture for TEST_F tests, which have no parameter; GetParam must not be called in
// them.
class InputFieldFocusTest : public InputFieldTest {};

TEST_F(InputFieldFocusTest, APressElsewhereEndsTheEditingAndTypingThenGoesNowhere) {
    pointer.Tap({540, 660});
    Play({Typed("ab"), Composing("c")});
    pointer.Tap({540, 1260});  // the other box
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(shown->text, "ab") << "the composition goes with the focus";
    Play({Typed("x")});
    EXPECT_EQ(field->Text(), "ab");
    pointer.Tap({540, 660});
    pointer.Tap({540, 660});  // a press on the focused field keeps it
    EXPECT_TRUE(field->IsFocused());
    pointer.Tap({10, 10});  // on nothing at all
    EXPECT_FALSE(field->IsFocused());
    // One end per loss of focus: the tap on the other box and the one on nothing. Had the second
    // press on the field ended the editing, this would be 3.
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(InputFieldFocusTest, TheCaretBlinksFromTheLastEditAndStaysOnWithoutARate) {
    pointer.Tap({540, 660});
    Play({Typed("a")});
    EXPECT_TRUE(field->EditView().caretShown) << "shown at once after an edit";
    // 0.85 blinks a second: on for 0.588 s, off for 0.588 s.
    t.RunFor(0.8);
    EXPECT_FALSE(field->EditView().caretShown);
    // About 1.3 s after the edit, past the full period of 1.176 s, so the caret is in its second
    // shown phase.
    t.RunFor(0.5);
    EXPECT_TRUE(field->EditView().caretShown);
    field->caretBlinkRate = 0;
    // At about 2.0 s the old rate would hide the caret (1.765 to 2.353 s), so seeing it proves
    // that a rate of 0 keeps it on.
    t.RunFor(0.7);
    EXPECT_TRUE(field->EditView().caretShown);
}

TEST_F(InputFieldFocusTest, TheEditViewCountsInTheShownText) {
    field->SetTextWithoutNotify("abcd");
    pointer.Tap({540, 660});
    // Left puts the caret at 3 and Shift+Left at 2 with the anchor at 3, which selects "c". The
    // composition replaces it, leaving "abd" with the caret at 2.
    Play({Key(KeyCode::Left), Shift(KeyCode::Left), Composing("xy")});
    // The selection "c" went to the composition, which sits at the caret.
    const TextEditView view = field->EditView();
    EXPECT_EQ(shown->text, "abxyd");
    EXPECT_EQ(view.compositionBegin, 2u);
    EXPECT_EQ(view.compositionEnd, 4u);
    // The field's caret of 2 plus the two composed characters.
    EXPECT_EQ(view.caret, 4u);
    EXPECT_EQ(view.selectionBegin, view.selectionEnd);
    // The caret goes to 0 and the anchor stays at 2; the view still gives the selection with the
    // smaller end first.
    Play({Composing(""), Shift(KeyCode::Home)});
    EXPECT_EQ(field->EditView().selectionBegin, 0u);
    EXPECT_EQ(field->EditView().selectionEnd, 2u);
}

}  // namespace
}  // namespace brindle
