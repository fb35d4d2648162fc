/*
 * Puts scenes on a test engine with no window, runs it for a set time, then reads the 540 x 960
 * screen back and checks it against a named picture. The fixture attaches the renderer and the
 * fake web backend while its members are initialised, then builds the launch scene in its
 * constructor body. Each case adds its own screen to that scene and compares once, at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "FakeWebBackend.h"
#include "LaunchScreenScene.h"
#include "ReferencePicture.h"
#include "TestEngine.h"
#include "launch/ForceUpdate.h"
#include "launch/Loading.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/LoopScrollView.h"

namespace brindle {
namespace {

// The launch screens (and a list view) as the headless renderer draws them,
// compared with the reference pictures in tests/pictures.
// BRINDLE_REGENERATE_PICTURES=1 writes the references instead
// (tests/pictures/regenerate does that).
class PictureTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 540, kHeight = 960;

    PictureTest() {
        test::SetUpLaunchScreenScene(t.engine(), "Brindlemoor.apk");
    }

    void ExpectPicture(const std::string& name) { test::ExpectPicture(renderer.ReadScreen(), name); }

    // The engine comes first because the renderer's initialiser below uses it; members are built
    // in this order and destroyed in reverse.
    test::TestEngine t;
    test::FakeWebBackend& web = test::FakeWebBackend::Install();
    SceneRenderer& renderer = SceneRenderer::Attach(t.engine(), std::make_unique<HeadlessDisplay>(kWidth, kHeight));
};

TEST_F(PictureTest, LoadingScreenAtThreeEighths) {
    Loading loading;
    loading.Init();
    loading.ShowLoading();
    loading.SetPercent(0.375f);
    t.RunFor(0.5);
    ExpectPicture("loading-37.5");
}

TEST_F(PictureTest, ForcedUpdateDialog) {
    ForceUpdate dialog{"https://127.0.0.1:8443/download", "https://127.0.0.1:8443/store"};
    dialog.Init();
    // Past the opening animation.
    t.RunFor(2.0);
    ExpectPicture("force-update");
}

// A recycling list of 1,000 rows (100 units high, 10 apart, alternating
// shades, each labelled with its row) scrolled in one jump to row 500, on a
// canvas above the launch screens.
TEST_F(PictureTest, ListOf1000RowsScrolledToRow500) {
    Engine& engine = t.engine();
    SceneNode* canvas = Canvas::CreateRoot(engine, "CanvasList", 100);
    SceneNode* list = engine.CreateNode("List", canvas);
    list->EnsureRect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}};
    list->AddComponent<Image>()->color = {24, 26, 32, 255};
    SceneNode* content = engine.CreateNode("Content", list);
    // Anchors and pivot lie on the list's top edge, so a positive y position lifts the content and
    // brings later rows into view.
    content->EnsureRect() = {{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 0}};
    auto* scroll = list->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    auto* view = list->AddComponent<LoopScrollView>();
    view->ItemHeight = 100;
    view->Spacing = 10;
    view->Padding.top = 20;
    auto row = [&engine](SceneNode& parent) {
        SceneNode* item = engine.CreateNode("Row", &parent);
        // Anchors at 0.05 and 0.95 make the row 90% as wide as its parent; its height of 100 has
        // to match ItemHeight.
        item->EnsureRect() = {{0.05f, 1}, {0.95f, 1}, {0.5f, 1}, {}, {0, 100}};
        item->AddComponent<Image>();
        SceneNode* label = engine.CreateNode("Label", item);
        label->EnsureRect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-40, 0}};
        auto* text = label->AddComponent<Text>();
        text->fontSize = 48;
        text->alignment = TextAlignment::MiddleLeft;
        text->color = {240, 240, 240, 255};
        return item;
    };
    // Rows are reused, so colour and text are both set again from the index. The lookup relies on
    // the name "Label" given in the row factory.
    view->Init(row, 1000, [](SceneNode& item, int index, const JsonValue*) {
        item.GetComponent<Image>()->color = index % 2 ? Color{60, 90, 140, 255} : Color{90, 60, 120, 255};
        item.FindChild("Label")->GetComponent<Text>()->text = "Row " + std::to_string(index);
    });
    // Top padding of 20 plus 500 steps of 100 + 10 gives 55020, the distance from the content's
    // top to the top of row 500.
    scroll->SetContentPosition({0, 20 + 500 * 110});
    t.RunFor(0.2);
    ExpectPicture("list-row-500");
}

}  // namespace
}  // namespace brindle
