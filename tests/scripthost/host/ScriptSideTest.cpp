// Script-side tests: C# test routines in the test script (csharp/*Tests.cs),
// each run by the shell's host on a real scene until it says it is done. A
// failed check there is an error line "FAIL: ..."; any error fails the case.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DisplayTurn.h"
#include "HostScene.h"
#include "ReferencePicture.h"
#include "WindowPicture.h"
#include "crypto/AESStream.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/WindowDisplay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEventSystem.h"
#include "ui/ScreenShot.h"
#include "ui/UiTemplateLoader.h"

namespace brindle::test {
namespace {

namespace fs = std::filesystem;

struct ScriptCase {
    const char* suite;
    const char* test;
};

void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.suite; }

std::string Panel(const std::string& object, const std::string& title) {
    return R"({"format":"brindle-ui-bundle","version":1,"sprites":{},"objects":{")" + object +
           R"(":{"name":"Panel","rect":{"sizeDelta":[600,400]},"components":[{"type":"ChildTools"},{"type":"Image"}],
           "children":[{"name":"Title","components":[{"type":"Text","text":")" + title + R"("}]},
                       {"name":"Ok","components":[{"type":"Image"},{"type":"Button"}]}]}}})";
}

// A full-screen vertical scroll area whose content hangs from its top edge,
// and a list row of 100 units with a label, anchored at the top.
constexpr const char* kList = R"({"format":"brindle-ui-bundle","version":1,"sprites":{},"objects":{"scriptlist":
  {"name":"List","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
   "components":[{"type":"Image"},{"type":"MyScrollRect","content":"Content","horizontal":false}],
   "children":[{"name":"Content","rect":{"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"sizeDelta":[0,0]}}]}}})";
constexpr const char* kRow = R"({"format":"brindle-ui-bundle","version":1,"sprites":{},"objects":{"scriptrow":
  {"name":"Row","rect":{"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"sizeDelta":[0,100]},
   "components":[{"type":"Image","color":"#3C5A8C"}],
   "children":[{"name":"Label","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[-60,0]},
                "components":[{"type":"Text","text":"","fontSize":44,"alignment":"MiddleLeft","color":"#F0F0F0"}]}]}}})";

void WriteScrambled(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    AESStream stream(path, FileMode::Create);
    stream.Write(bytes, 0, static_cast<std::int32_t>(bytes.size()));
    stream.Close();
}

void WritePlain(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A slider and a scroll area as a template sets them up.
constexpr const char* kForm = R"({"format":"brindle-ui-bundle","version":1,"sprites":{},"objects":{"form":
  {"name":"Form","children":[
    {"name":"Volume","rect":{"sizeDelta":[400,40]},"children":[{"name":"Fill"}],
     "components":[{"type":"Image"},{"type":"Slider","fill":"Fill","value":0.2}]},
    {"name":"List","rect":{"sizeDelta":[400,400]},"children":[{"name":"Content","rect":{"sizeDelta":[400,2000]}}],
     "components":[{"type":"Image"},{"type":"ScrollRect","content":"Content","horizontal":true,"vertical":true}]}]}}})";

// A published template with each of the newer component types.
constexpr const char* kEveryComponent = R"({"format":"brindle-ui-bundle","version":1,"sprites":{},"objects":{"everycomponent":
  {"name":"Every","rect":{"sizeDelta":[600,800]},"components":[{"type":"ToggleGroup"}],"children":[
    {"name":"Music","children":[{"name":"Check"}],"components":[{"type":"Toggle","isOn":true,"graphic":"Check","group":"."}]},
    {"name":"Sound","components":[{"type":"Toggle","group":"."}]},
    {"name":"Faded","components":[{"type":"CanvasGroup","alpha":0.25,"interactable":false},{"type":"PointerEvents"},{"type":"RectMask2D"}]},
    {"name":"Name","children":[{"name":"Shown","components":[{"type":"Text"}]}],
     "components":[{"type":"InputField","text":"Ann","characterLimit":8,"textComponent":"Shown"}]},
    {"name":"Tiles","rect":{"sizeDelta":[400,100]},"children":[{"name":"A","rect":{"sizeDelta":[100,100]}},{"name":"B","rect":{"sizeDelta":[100,100]}}],
     "components":[{"type":"HorizontalLayoutGroup","spacing":20,"padding":[10,0,0,0],"childControlWidth":false,"childControlHeight":false,"childForceExpandWidth":false}]},
    {"name":"Levels","rect":{"sizeDelta":[300,300]},"components":[{"type":"GridLayoutGroup","cellSize":[90,90],"constraint":"FixedColumnCount","constraintCount":3}]},
    {"name":"Words","components":[{"type":"VerticalLayoutGroup"},{"type":"ContentSizeFitter","verticalFit":"MinSize"}],
     "children":[{"name":"W","components":[{"type":"LayoutElement","minHeight":70}]}]}]}}})";

// A full-screen vertical list holding a horizontal strip (1080 x 300 at the
// centre), and a slider of 600 x 60 at design y -700 (screen y 830 at 540 x 960).
constexpr const char* kDragAreas = R"({"format":"brindle-ui-bundle","version":1,"sprites":{},"objects":{"dragareas":
  {"name":"Areas","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
   "components":[{"type":"Image"},{"type":"MyScrollRect","content":"Content","horizontal":false}],
   "children":[{"name":"Content","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},"children":[
       {"name":"Strip","rect":{"sizeDelta":[1080,300]},
        "components":[{"type":"Image"},{"type":"MyScrollRect","content":"Cells","vertical":false}],
        "children":[{"name":"Cells","rect":{"sizeDelta":[3000,300]}}]}]},
     {"name":"Volume","rect":{"anchoredPosition":[0,-700],"sizeDelta":[600,60]},
      "components":[{"type":"Image"},{"type":"MySlider"}]}]}}})";

// A started host with a canvas, a downloaded bundle and a built-in one.
class ScriptSideScene {
public:
    // With a screen: a headless one of 540 x 960 and the screenshot object.
    explicit ScriptSideScene(bool screen = false)
        : ScriptSideScene(screen ? std::make_unique<HeadlessDisplay>(540, 960) : nullptr) {}

    // With this display (nullptr: none) and then the screenshot object.
    explicit ScriptSideScene(std::unique_ptr<Display> display) {
        if (display) {
            renderer = &SceneRenderer::Attach(scene.test.engine(), std::move(display));
            SceneNode* node = scene.test.engine().CreateNode("ScreenShot");
            node->AddComponent<ScreenShot>()->CameraScreenShot = node->AddComponent<Camera>();
        }
        scene.Publish();
        scene.connected = true;
        scene.Load();
        Engine& engine = scene.test.engine();
        Canvas::CreateRoot(engine, "CanvasUI", 0);
        WriteScrambled(UiTemplateLoader::BundleRoot(engine) / "prefabs/ui/test/scriptpanel",
                       Panel("scriptpanel", "from the bundle"));
        WriteScrambled(UiTemplateLoader::BundleRoot(engine) / "prefabs/ui/test/everycomponent", kEveryComponent);
        const fs::path builtIn = scene.test.dir().Path() / "builtin";
        WritePlain(builtIn / "prefabs/ui/test/scriptpanel.json", Panel("scriptpanel", "built in"));
        WritePlain(builtIn / "prefabs/ui/test/builtinpanel.json", Panel("builtinpanel", "built in"));
        WritePlain(builtIn / "prefabs/ui/test/scriptlist.json", kList);
        WritePlain(builtIn / "prefabs/ui/test/scriptrow.json", kRow);
        WritePlain(builtIn / "prefabs/ui/test/dragareas.json", kDragAreas);
        UiTemplateLoader::SetBuiltInDirectory(builtIn);
        WritePlain(builtIn / "prefabs/ui/test/form.json", kForm);
        UiTemplateLoader::Instantiate(engine, "Prefabs/UI/Test/Form", {}, engine.Find("CanvasUI"));
    }

    // Runs the test routine until it closes; false when it never does.
    bool Run(const std::string& suite, const std::string& name, int maxFrames = 600) {
        scene.host.CallMethod("HotFix_Project.ScriptTests", "Run", {ScriptValue(suite), ScriptValue(name)});
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (scene.Count("test done: " + name) > 0) return true;
            scene.RunFrames(1);
        }
        return scene.Count("test done: " + name) > 0;
    }

    HostScene scene;
    SceneRenderer* renderer = nullptr;
};

class ScriptSideTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptSideTest, PassesInTheHost) {
    const ScriptCase c = GetParam();
    RunIsolated([c] {
        ScriptSideScene side;
        EXPECT_TRUE(side.Run(c.suite, c.test)) << c.test << " never finished";
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
    });
}

TEST(ScriptScreenTest, ShellServicesOnAScreen) {
    RunIsolated([] {
        ScriptSideScene side(true);
        EXPECT_TRUE(side.Run("ScreenTests", "Services"));
        // The one error: saving after Clear, as the shell reports it.
        EXPECT_EQ(side.scene.ErrorWith(""), "截图路径为空");
        EXPECT_EQ(side.scene.Errors(), 1);
    });
}

// Text, images (a sprite, a half fill) and a turned button, all made by
// script code, as the renderer draws them; the button answers a tap.
TEST(ScriptScreenTest, AScreenBuiltByScriptCode) {
    RunIsolated([] {
        ScriptSideScene side(true);
        ASSERT_TRUE(side.Run("ScreenTests", "BuildScreen"));
        side.scene.RunFrames(2);
        ExpectPicture(side.renderer->ReadScreen(), "script-screen");
        UiEventSystem events(side.scene.test.engine(), 540, 960);
        events.Tap({270, 705});
        EXPECT_EQ(side.scene.Count("screen: play"), 1);
        events.Tap({270, 400});
        EXPECT_EQ(side.scene.Count("screen: play"), 1);
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
    });
}

// Typing as the window delivers it (text events and keys) edits the focused
// field at its caret; the script sees every change, the submit and the end.
TEST(ScriptInputFieldTest, TypingEditsTheFocusedFieldAtItsCaret) {
    RunIsolated([] {
        ScriptSideScene side(true);
        ASSERT_TRUE(side.Run("ScreenTests", "BuildForm"));
        Engine& engine = side.scene.test.engine();
        Input& input = engine.GetInput();
        input.InjectText("lost");
        side.scene.RunFrames(2);
        EXPECT_EQ(side.scene.Count("form: changed lost"), 0) << "typing before any focus goes nowhere";
        UiEventSystem events(engine, 540, 960);
        events.Tap({270, 330});  // the field: design y 300 above the middle
        input.InjectText("Ann");
        input.InjectText("é");
        input.InjectKeyDown(KeyCode::Left);
        input.InjectKeyDown(KeyCode::Backspace);
        input.InjectKeyDown(KeyCode::End);
        input.InjectText("!");
        side.scene.RunFrames(2);
        EXPECT_EQ(side.scene.Count("form: changed Ann"), 1);
        EXPECT_EQ(side.scene.Count("form: changed Anné"), 1);
        EXPECT_EQ(side.scene.Count("form: changed Ané"), 1);
        EXPECT_EQ(side.scene.Count("form: changed Ané!"), 1);
        input.InjectText("0123456789");  // 12 at most
        input.InjectKeyDown(KeyCode::Return);
        side.scene.RunFrames(2);
        EXPECT_EQ(side.scene.Count("form: submit Ané!01234567"), 1);
        EXPECT_EQ(side.scene.Count("form: end Ané!01234567 False"), 1);
        input.InjectText("late");
        side.scene.RunFrames(2);
        events.Tap({270, 630});  // the send button
        EXPECT_EQ(side.scene.Count("form: send Ané!01234567 caret 12 hint False"), 1);
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
    });
}

// Selecting, composing and a press elsewhere as script code sees them.
TEST(ScriptInputFieldTest, SelectionCompositionAndAPressElsewhereReachTheScript) {
    RunIsolated([] {
        ScriptSideScene side(true);
        ASSERT_TRUE(side.Run("ScreenTests", "BuildForm"));
        Engine& engine = side.scene.test.engine();
        Input& input = engine.GetInput();
        UiEventSystem events(engine, 540, 960);
        auto field = [&] {
            side.scene.log.Clear();
            side.scene.host.CallMethod("HotFix_Project.ScreenTests", "LogField");
            return side.scene.log.Lines().empty() ? std::string() : side.scene.log.Lines().back().text;
        };
        events.Tap({270, 330});
        input.InjectText("hello");
        input.InjectKeyDown(KeyCode::Left, {true, false});
        input.InjectKeyDown(KeyCode::Left, {true, false});
        side.scene.RunFrames(2);
        EXPECT_EQ(field(), "field: hello caret 3 anchor 5 composing  shown hello focused True");
        input.InjectText("p");
        side.scene.RunFrames(2);
        EXPECT_EQ(field(), "field: help caret 4 anchor 4 composing  shown help focused True");
        input.InjectKeyDown(KeyCode::A, {false, true});
        input.InjectComposition("ni");
        side.scene.RunFrames(2);
        EXPECT_EQ(field(), "field:  caret 0 anchor 0 composing ni shown ni focused True") << "composing replaced the selection";
        input.InjectComposition("");
        input.InjectText("你");
        side.scene.RunFrames(2);
        EXPECT_EQ(field(), "field: 你 caret 1 anchor 1 composing  shown 你 focused True");
        events.Tap({20, 20});  // the canvas's empty corner
        EXPECT_EQ(field(), "field: 你 caret 1 anchor 1 composing  shown 你 focused False");
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
    });
}

// Markup set by script code, as the renderer draws it: the red run in red,
// and no red once the script turns the markup off.
TEST(ScriptRichTextTest, TheScriptsMarkupIsDrawnAndCanBeTurnedOff) {
    RunIsolated([] {
        ScriptSideScene side(true);
        ASSERT_TRUE(side.Run("ScreenTests", "BuildRichLabel"));
        auto redPixels = [&] {
            side.scene.RunFrames(1);
            const Texture2D frame = side.renderer->ReadScreen();
            int red = 0;
            for (int y = 430; y < 530; ++y) {
                for (int x = 0; x < frame.Width(); ++x) {
                    const Color c = frame.GetPixel(x, y);
                    red += c.r > 200 && c.g < 60 && c.b < 60;
                }
            }
            return red;
        };
        EXPECT_GT(redPixels(), 100);
        side.scene.host.CallMethod("HotFix_Project.ScreenTests", "RichLabelOff");
        EXPECT_EQ(redPixels(), 0) << "the tags are drawn as written, in the text's colour";
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
    });
}

// Where the caret stands in a window grab of the form's field (x 70..470, y
// 300..360 on the 540-pixel window): its column, and how many columns of the
// black text lie left and right of it. The form's caret is red and steady.
struct CaretInGrab {
    int column = -1, inkLeft = 0, inkRight = 0;
};

CaretInGrab FindCaret(const WindowPicture& picture) {
    CaretInGrab found;
    std::vector<int> ink;
    for (int x = 72; x < 468; ++x) {
        bool red = false, black = false;
        for (int y = 305; y < 355; ++y) {
            const WindowPicture::Rgb c = picture.At(x, y);
            red = red || (c.r > 200 && c.g < 80 && c.b < 80);
            black = black || (c.r < 80 && c.g < 80 && c.b < 80);
        }
        if (red && found.column < 0) found.column = x;
        if (black && !red) ink.push_back(x);
    }
    for (int x : ink) (x < found.column ? found.inkLeft : found.inkRight) += 1;
    return found;
}

// The same form in a real window on the X display, driven with xdotool as a
// player would: a click through X and SDL focuses the field, the keyboard
// types into it (SDL key and text events) and moves the caret, which the
// window grab shows where the script reads it; Return submits; a click puts
// the caret, a drag selects; Ctrl+A and typing replace the text; a click
// elsewhere ends the editing; a click sends.
TEST(ScriptWindowTest, AClickAndTypingReachTheScriptsForm) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    RunIsolated([] {
        const DisplayTurn turn;
        ASSERT_TRUE(turn.Held());
        auto window = std::make_unique<WindowDisplay>("Brindlemoor script form", 540, 960);
        const std::string id = std::to_string(window->WindowId());
        ScriptSideScene side(std::move(window));
        ASSERT_TRUE(side.Run("ScreenTests", "BuildForm"));
        auto frames = [&](int count) {
            for (int i = 0; i < count; ++i) {
                side.scene.RunFrames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        auto xdotool = [&](const std::string& arguments) {
            const int status = DisplayTurn::Run("xdotool " + arguments);
            frames(5);
            return status;
        };
        auto field = [&] {
            side.scene.host.CallMethod("HotFix_Project.ScreenTests", "LogField");
            return side.scene.log.Lines().back().text;
        };
        auto grab = [&](const std::string& name) {
            frames(5);
            std::optional<WindowPicture> picture = WindowPicture::Grab(id, "script-form-" + name + ".ppm");
            EXPECT_TRUE(picture) << "could not grab the window";
            return picture ? FindCaret(*picture) : CaretInGrab{};
        };
        frames(3);
        ASSERT_EQ(xdotool("windowfocus --sync " + id), 0);
        ASSERT_EQ(xdotool("mousemove --window " + id + " 270 330 click 1"), 0);
        ASSERT_EQ(xdotool("type --delay 40 Bob"), 0);
        ASSERT_EQ(xdotool("key BackSpace"), 0);
        ASSERT_EQ(xdotool("type --delay 40 x"), 0);
        EXPECT_EQ(side.scene.Count("form: changed Bob"), 1);
        EXPECT_EQ(side.scene.Count("form: changed Bo"), 2) << "typed, then left by the backspace";
        const CaretInGrab atEnd = grab("end");
        EXPECT_GT(atEnd.column, 0) << "no caret drawn";
        EXPECT_GT(atEnd.inkLeft, 10);
        EXPECT_EQ(atEnd.inkRight, 0) << "the caret after the last letter";

        ASSERT_EQ(xdotool("key Left"), 0);
        EXPECT_EQ(field(), "field: Box caret 2 anchor 2 composing  shown Box focused True");
        const CaretInGrab afterO = grab("after-o");
        EXPECT_LT(afterO.column, atEnd.column - 5);
        EXPECT_GT(afterO.inkLeft, afterO.inkRight) << "B and o on the left, x on the right";
        EXPECT_GT(afterO.inkRight, 3);
        ASSERT_EQ(xdotool("key shift+Home"), 0);
        EXPECT_EQ(field(), "field: Box caret 0 anchor 2 composing  shown Box focused True");
        ASSERT_EQ(xdotool("key Return"), 0);
        EXPECT_EQ(side.scene.Count("form: submit Box"), 1);

        // A click left of the centred text puts the caret before it; a drag across selects it.
        ASSERT_EQ(xdotool("mousemove --window " + id + " 120 330 click 1"), 0);
        EXPECT_EQ(field(), "field: Box caret 0 anchor 0 composing  shown Box focused True");
        ASSERT_EQ(xdotool("mousemove --window " + id + " 120 330 mousedown 1"), 0);
        ASSERT_EQ(xdotool("mousemove --window " + id + " 200 332"), 0);
        ASSERT_EQ(xdotool("mousemove --window " + id + " 420 332 mouseup 1"), 0);
        EXPECT_EQ(field(), "field: Box caret 3 anchor 0 composing  shown Box focused True");
        ASSERT_EQ(xdotool("key ctrl+a"), 0);
        ASSERT_EQ(xdotool("type --delay 40 Zed"), 0);
        EXPECT_EQ(side.scene.Count("form: changed Zed"), 1) << "the typing replaced the selected text";
        ASSERT_EQ(xdotool("mousemove --window " + id + " 20 20 click 1"), 0);
        EXPECT_EQ(side.scene.Count("form: end Zed False"), 1) << "a click elsewhere ends the editing";
        EXPECT_EQ(side.scene.Count("form: submit Zed"), 0);
        EXPECT_EQ(grab("unfocused").column, -1) << "no caret without the focus";
        ASSERT_EQ(xdotool("mousemove --window " + id + " 270 630 click 1"), 0);
        EXPECT_EQ(side.scene.Count("form: send Zed caret 3 hint False"), 1);
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
    });
}

// Pointer events reach the script with their record, and a drag with the
// pointer's place in design units (the 540-pixel screen: 2 units a pixel).
TEST(ScriptPointerEventsTest, PressClickAndDragReachTheScript) {
    RunIsolated([] {
        ScriptSideScene side(true);
        ASSERT_TRUE(side.Run("CatalogueTests", "BuildPad"));
        UiEventSystem events(side.scene.test.engine(), 540, 960);
        events.Tap({270, 480});
        EXPECT_EQ(side.scene.Count("pad: down (270, 480)"), 1);
        EXPECT_EQ(side.scene.Count("pad: click (270, 480)"), 1);
        events.PointerDown({270, 480});
        events.PointerMove({300, 480});
        events.PointerMove({310, 470});
        events.PointerUp({310, 470});
        EXPECT_EQ(side.scene.Count("pad: drag (10, -10)"), 1);
        EXPECT_EQ(side.scene.Count("pad: to (620, 980, 0)"), 1);
        EXPECT_EQ(side.scene.Count("pad: end (310, 470)"), 1);
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
    });
}

// A drag on the inner strip that starts across it reaches the outer list
// too; one along it does not; a slider drag tells start, moves and end.
TEST(ScriptDragEventsTest, NestedScrollAreasAndASliderTellTheScript) {
    RunIsolated([] {
        ScriptSideScene side(true);
        ASSERT_TRUE(side.Run("DragTests", "BuildDragAreas"));
        UiEventSystem events(side.scene.test.engine(), 540, 960);
        auto drag = [&](Vec2 from, Vec2 by) {
            events.PointerDown(from);
            events.PointerMove({from.x + by.x, from.y + by.y});
            events.PointerMove({from.x + 2 * by.x, from.y + 2 * by.y});
            events.PointerUp({from.x + 2 * by.x, from.y + 2 * by.y});
        };
        drag({270, 480}, {2, -20});
        EXPECT_EQ(side.scene.Count("drag: inner begin True"), 1);
        EXPECT_EQ(side.scene.Count("drag: outer begin True"), 1) << "across the strip: handed to the list";
        EXPECT_EQ(side.scene.Count("drag: inner end False"), 1);
        EXPECT_EQ(side.scene.Count("drag: outer end False"), 1);
        drag({270, 480}, {20, 2});
        EXPECT_EQ(side.scene.Count("drag: inner begin True"), 2);
        EXPECT_EQ(side.scene.Count("drag: outer begin True"), 1) << "along the strip: the list is left alone";
        drag({200, 830}, {20, 0});
        EXPECT_EQ(side.scene.Count("slider: start False"), 1) << "before IsDrag turns true";
        EXPECT_EQ(side.scene.Count("slider: drag True"), 2);
        EXPECT_EQ(side.scene.Count("slider: end True"), 1) << "before IsDrag turns false";
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
    });
}

const ScriptCase kCases[] = {
    {"SceneTests", "CreateAndDestroy"},
    {"SceneTests", "RectTransformFields"},
    {"SceneTests", "DesignPointsInAnObjectsCoordinates"},
    {"SceneTests", "SetParentKeepsOrResetsPlacement"},
    {"SceneTests", "SiblingOrder"},
    {"SceneTests", "ComponentsInChildren"},
    {"SceneTests", "InstantiateTemplates"},
    {"UiTests", "TextFields"},
    {"UiTests", "ImageFields"},
    {"UiTests", "ButtonListeners"},
    {"UiTests", "InputFieldSelectionFields"},
    {"UiTests", "ButtonLabel"},
    {"InputTests", "ToggleGroupKeepsOneOn"},
    {"InputTests", "SliderAndScrollValues"},
    {"InputTests", "CanvasGroupFields"},
    {"InputTests", "FrameTimeAndScreen"},
    {"InputTests", "StopCoroutineEndsTheRoutine"},
    {"TweenTests", "ShortcutsReachTheirEndsAndComplete"},
    {"TweenTests", "ShortcutsEndWithTheirTarget"},
    {"TweenTests", "DelayLoopsAndKill"},
    {"TweenTests", "EveryValueTypeMoves"},
    {"CatalogueTests", "ComparisonsAndPredicates"},
    {"ListTests", "UniformRowsFromAList"},
    {"ListTests", "MeasuredRowsFromAnArray"},
    {"ListTests", "ThousandRowsAtRow500"},
    {"ListTests", "ListInAScrollAreaMadeInCode"},
    {"ListTests", "ScrollToARowAndFindItsObject"},
    {"ListTests", "ItemCreatedOncePerObjectAndRowOf"},
    {"LayoutTests", "RowOfTiles"},
    {"LayoutTests", "GridElementsAndAMask"},
    {"LayoutTests", "APublishedTemplateCarriesTheNewerComponents"},
    {"JsonTests", "TypedGettersWithFallbacks"},
    {"JsonTests", "SetBuildsAMessageInOneExpression"},
};

// A screen built by script code alone: a title, a list of 1,000 rows
// scrolled to row 500 and a button, drawn by the headless renderer.
TEST(ScriptSidePicture, AScreenBuiltByScriptCodeWithAListAtRow500) {
    RunIsolated([] {
        ScriptSideScene side;
        SceneRenderer& renderer =
            SceneRenderer::Attach(side.scene.test.engine(), std::make_unique<HeadlessDisplay>(540, 960));
        side.scene.host.CallMethod("HotFix_Project.ListTests", "BuildScreen");
        side.scene.RunFrames(3);
        EXPECT_EQ(side.scene.Count("screen: built"), 1);
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
        ExpectPicture(renderer.ReadScreen(), "script-list-row-500");
    });
}

INSTANTIATE_TEST_SUITE_P(Script, ScriptSideTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& param) {
                             return std::string(param.param.suite) + "_" + param.param.test;
                         });

}  // namespace
}  // namespace brindle::test

namespace brindle::test {
namespace {

struct MisuseCase {
    const char* method;
    const char* error;
};

void PrintTo(const MisuseCase& c, std::ostream* out) { *out << c.method; }

class ScriptMisuseTest : public ::testing::TestWithParam<MisuseCase> {};

TEST_P(ScriptMisuseTest, LogsAnErrorNamingTheCallAndAnswersADefault) {
    const MisuseCase c = GetParam();
    RunIsolated([c] {
        ScriptSideScene side;
        side.scene.host.CallMethod("HotFix_Project.MisuseTests", c.method);
        EXPECT_EQ(side.scene.Count("misuse done: True"), 1) << c.method;
        EXPECT_NE(side.scene.ErrorWith(c.error), "") << "no error line with: " << c.error;
        EXPECT_EQ(side.scene.ErrorWith("script exception"), "");
    });
}

const MisuseCase kMisuses[] = {
    {"NullListener", "Button.onClick.AddListener: the listener is null"},
    {"DestroyedObject", "Text.text: the object is destroyed"},
    {"WrongComponentType", "SceneNode.GetComponent: System.String is not a component type"},
    {"MissingTemplate", "SceneNode.Instantiate: no template Prefabs/UI/Nothing/Here"},
    {"ReparentBelowItself", "SceneNode.SetParent: A cannot go below itself"},
    {"NullRoutine", "StartCoroutine: the routine is null"},
    {"LayoutAlignmentOutOfRange", "LayoutGroup.childAlignment: 12 is not one of its 9 values"},
    {"LayoutRootNull", "LayoutRebuilder.ForceRebuildLayoutImmediate: the layout root is null"},
    {"TweenOfNullTarget", "DOScale: the target is null"},
    {"ScrollContentElsewhere", "ScrollRect.content: the content must be a live UI object below Area"},
    {"LabelWithoutText", "Button.label: the button has no Text on its object or below it"},
};

INSTANTIATE_TEST_SUITE_P(Script, ScriptMisuseTest, ::testing::ValuesIn(kMisuses),
                         [](const ::testing::TestParamInfo<MisuseCase>& param) { return std::string(param.param.method); });

}  // namespace
}  // namespace brindle::test
