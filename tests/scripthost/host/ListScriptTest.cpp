// Wrong uses of the list view from script code, and the pointer-aware
// button's listeners added by script code and run by pointer events here.

#include <gtest/gtest.h>

#include "HostScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "ui/MyButton.h"

namespace brindle::test {
namespace {

constexpr const char* kLists = "HotFix_Project.ListTests";

// The canvas is made after the load and under this name, because the button test looks it up as
// the parent of its node.
void Started(HostScene& scene) {
    scene.Publish();
    scene.connected = true;
    scene.Load();
    Canvas::CreateRoot(scene.test.engine(), "CanvasUI", 0);
}

int ErrorCount(const HostScene& scene, const char* text) {
    return scene.log.Count(LogLevel::Error, text);
}

// The script makes all the wrong calls in one go. Each message must be logged exactly once, and
// the total must equal the length of the list, so an error not listed here fails the test as well.
TEST(ListScriptTest, EachWrongArgumentIsLoggedWithItsMessageAndChangesNothing) {
    RunIsolated([] {
        HostScene scene;
        Started(scene);
        scene.host.CallMethod(kLists, "Refusals");
        const char* messages[] = {
            "LoopScrollView Init totalCount fail, OnUpdateItem, itemTemplate == null",
            "LoopScrollView Init totalCount fail, OnUpdateItem, OnUpdateItem == null",
            "LoopScrollView Init List<JsonData> fail, OnUpdateItem, list == null",
            "LoopScrollView Init JsonData fail, OnUpdateItem, jsonDataList is not Array",
            "LoopScrollView Init fail, OnUpdateItemCustomHeight, jsonDataList is not Array",
            "LoopScrollView.SetTotalCount: the object is destroyed",
        };
        for (const char* message : messages) EXPECT_EQ(ErrorCount(scene, message), 1) << message;
        EXPECT_EQ(scene.Errors(), static_cast<int>(std::size(messages)));
        EXPECT_EQ(scene.Count("refusals: count 0"), 1);
        EXPECT_EQ(scene.Count("refusals: gone 0"), 1);
    });
}

// The script adds its listeners first, and pointer events sent from here then run them. The node
// carries both a Button, for the click, and a MyButton, for press and release.
TEST(ListScriptTest, ScriptListenersOfMyButtonRunOnReleaseAndClick) {
    RunIsolated([] {
        HostScene scene;
        Started(scene);
        Engine& engine = scene.test.engine();
        SceneNode* node = engine.CreateNode("Btn", engine.Find("CanvasUI"));
        node->EnsureRect();
        auto* click = node->AddComponent<Button>();
        auto* button = node->AddComponent<MyButton>();
        scene.RunFrames(1);
        scene.host.CallMethod(kLists, "ListenForRelease", {ScriptValue(std::string("Btn"))});
        // ListenForRelease also tries a null listener. That refusal is the one error allowed by
        // the final count.
        EXPECT_EQ(ErrorCount(scene, "MyButton.AddUpListener: the listener is null"), 1);

        PointerEventData event;
        event.position = {10, 10};
        button->OnPointerDown(event);
        // The press has to last more than 0.4 s but less than 1 s, since the script's line must
        // begin with "up after 0.".
        scene.RunFrames(15);
        // Moves 3 across and 4 up or down from the press at {10, 10}, so the distance is the root
        // of 9 + 16, which is 5.
        event.position = {13, 14};
        button->OnPointerUp(event);
        // Read after the release, so letting go must not reset the timer.
        EXPECT_GT(button->DownTimer(), 0.4f);
        EXPECT_EQ(scene.log.StartingWith("button: up after 0.").size(), 1u);
        click->Click();
        EXPECT_EQ(scene.Count("button: click"), 1);
        scene.host.CallMethod(kLists, "ReadDistance");
        EXPECT_EQ(scene.Count("button: distance 5"), 1);
        EXPECT_EQ(scene.Count("5"), 1) << "each read of Distance logs it";
        EXPECT_EQ(scene.Errors(), 1);
    });
}

}  // namespace
}  // namespace brindle::test
