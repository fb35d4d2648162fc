#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FakeWebBackend.h"
#include "LaunchScreenScene.h"
#include "TestEngine.h"
#include "launch/ForceUpdate.h"
#include "launch/Loading.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/LoopScrollView.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// The launch screens as the headless renderer draws them, compared with the
// reference pictures in tests/pictures. BRINDLE_REGENERATE_PICTURES=1 writes
// the references instead (tests/pictures/regenerate does that).
class PictureTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 540, kHeight = 960;
    // Per channel; the same build draws the same pixels, so this only absorbs
    // rounding differences between SDL builds.
    static constexpr int kTolerance = 6;
    // Glyph edges may differ more; this share of pixels may exceed the tolerance.
    static constexpr double kOutlierShare = 0.002;

    PictureTest() {
        test::SetUpLaunchScreenScene(t.engine(), "Brindlemoor.apk");
    }

    static fs::path Reference(const std::string& name) {
        return fs::path(BRINDLE_PICTURE_DIR) / (name + ".png");
    }

    void ExpectPicture(const std::string& name) {
        Texture2D actual = renderer.ReadScreen();
        fs::path reference = Reference(name);
        std::vector<std::uint8_t> png = actual.EncodeToPNG();
        if (const char* regenerate = std::getenv("BRINDLE_REGENERATE_PICTURES"); regenerate && *regenerate == '1') {
            std::ofstream(reference, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                            static_cast<std::streamsize>(png.size()));
            GTEST_SKIP() << "wrote " << reference;
        }
        // Kept beside the test for a look when the comparison fails.
        fs::path written = fs::current_path() / (name + "-actual.png");
        std::ofstream(written, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                      static_cast<std::streamsize>(png.size()));
        std::ifstream in(reference, std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        auto expected = ImageCodec::Decode(bytes);
        ASSERT_TRUE(expected) << "no reference picture " << reference << " (run tests/pictures/regenerate)";
        ASSERT_EQ(expected->Width(), actual.Width());
        ASSERT_EQ(expected->Height(), actual.Height());
        long outliers = 0;
        int worst = 0;
        for (int y = 0; y < actual.Height(); ++y) {
            for (int x = 0; x < actual.Width(); ++x) {
                Color a = actual.GetPixel(x, y), e = expected->GetPixel(x, y);
                int diff = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b)});
                worst = std::max(worst, diff);
                if (diff > kTolerance) ++outliers;
            }
        }
        EXPECT_LE(static_cast<double>(outliers), kOutlierShare * kWidth * kHeight)
            << outliers << " pixels differ by more than " << kTolerance << " (worst " << worst << "); see " << written;
    }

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
    ForceUpdate dialog;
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
    view->Init(row, 1000, [](SceneNode& item, int index, const JsonValue*) {
        item.GetComponent<Image>()->color = index % 2 ? Color{60, 90, 140, 255} : Color{90, 60, 120, 255};
        item.FindChild("Label")->GetComponent<Text>()->text = "Row " + std::to_string(index);
    });
    scroll->SetContentPosition({0, 20 + 500 * 110});
    t.RunFor(0.2);
    ExpectPicture("list-row-500");
}

}  // namespace
}  // namespace brindle
