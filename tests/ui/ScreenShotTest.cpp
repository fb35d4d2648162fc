#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestEngine.h"
#include "platform/log/LogCapture.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "ui/ScreenShot.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::pair<int, int> ImageSize(const fs::path& path) {
    auto image = ImageCodec::Decode(ReadFile(path));
    return image ? std::pair{image->Width(), image->Height()} : std::pair{0, 0};
}

// A scene with a headless screen, a camera and the ScreenShot manager.
class ScreenShotTest : public ::testing::Test {
protected:
    void Open(int width, int height) {
        SceneRenderer::Attach(te.engine(), std::make_unique<HeadlessDisplay>(width, height));
        canvas = Canvas::CreateRoot(te.engine(), "CanvasUI", 0);
        SceneNode* node = te.engine().CreateNode("ScreenShot");
        shot = node->AddComponent<ScreenShot>();
        shot->CameraScreenShot = node->AddComponent<Camera>();
    }
    // A full-width stripe of the design, by its top edge and height (design units from the top).
    void Stripe(float top, float height, Color color) {
        SceneNode* node = te.engine().CreateNode("Stripe", canvas);
        RectTransform& rect = node->EnsureRect();
        rect.anchorMin = {0, 1};
        rect.anchorMax = {1, 1};
        rect.pivot = {0.5f, 1};
        rect.anchoredPosition = {0, -top};
        rect.sizeDelta = {0, height};
        node->AddComponent<Image>()->color = color;
    }

    test::TestEngine te;
    LogCapture log;
    SceneNode* canvas = nullptr;
    ScreenShot* shot = nullptr;
};

TEST_F(ScreenShotTest, BandIsCentredScaledToTheWidthAndClippedToTheScreen) {
    struct Case {
        int width, height;
        float shotHeight;
        UiRect band;
    };
    const Case cases[] = {
        {1080, 1920, 1000, {0, 460, 1080, 1000}},
        {720, 1280, 1000, {0, 306.66666f, 720, 666.66669f}},
        {1080, 1920, 2500, {0, 0, 1080, 1920}},
        {720, 1280, 5000, {0, 0, 720, 1280}},
    };
    for (const Case& c : cases) {
        UiRect band = ScreenShot::CaptureBand({0, 0, 123, c.shotHeight}, c.width, c.height);
        EXPECT_FLOAT_EQ(band.x, 0);
        EXPECT_NEAR(band.y, c.band.y, 1e-3) << c.width << " " << c.shotHeight;
        EXPECT_FLOAT_EQ(band.width, c.band.width);
        EXPECT_NEAR(band.height, c.band.height, 1e-3) << c.width << " " << c.shotHeight;
    }
}

TEST_F(ScreenShotTest, ImageHoldsTheBandsPixelsAsRgbTruncatedToWholePixels) {
    Open(720, 1280);
    // Band rows 306..972 of the screen; the stripe covers screen rows 306..315.
    Stripe(306 * 1.5f, 10 * 1.5f, {255, 0, 0, 255});
    std::shared_ptr<Texture2D> image;
    shot->StartShotTexture({0, 0, 0, 1000}, [&](std::shared_ptr<Texture2D> t) { image = std::move(t); });
    EXPECT_FLOAT_EQ(shot->RatioW, 720.0f / 1080.0f);
    EXPECT_FALSE(image) << "captures wait for the end of the frame";
    te.engine().RunFrames(1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 720);
    EXPECT_EQ(image->Height(), 666);
    EXPECT_EQ(image->Format(), TextureFormat::RGB24);
    EXPECT_EQ(image->GetPixel(0, 0), (Color{255, 0, 0, 255}));
    EXPECT_EQ(image->GetPixel(719, 9), (Color{255, 0, 0, 255}));
    EXPECT_EQ(image->GetPixel(360, 10), (Color{0, 0, 0, 255}));
    EXPECT_EQ(shot->texture, image);
    EXPECT_FALSE(shot->data);
    EXPECT_FALSE(shot->currentSavePath);
    EXPECT_TRUE(log.Contains("StartShotTexture 截一张图片: "));
    EXPECT_TRUE(log.Contains("截图片:"));
    EXPECT_TRUE(log.Contains("截图片 end:"));
    EXPECT_EQ(shot->CameraScreenShot->targetTexture, nullptr);
}

TEST_F(ScreenShotTest, ShotWithoutPathSavesTheJpegToTheDefaultFile) {
    Open(1080, 1920);
    Stripe(460, 20, {0, 0, 255, 255});
    std::vector<std::string> reported;
    shot->StartShot({0, 0, 0, 1000}, [&](const std::string& path) { reported.push_back(path); });
    EXPECT_EQ(shot->currentSavePath, shot->fullPath);
    te.engine().RunFrames(1);
    fs::path expected = te.dir().Path() / "screenShot.jpg";
    EXPECT_EQ(shot->fullPath, expected.string());
    ASSERT_EQ(reported, std::vector<std::string>{expected.string()});
    ASSERT_TRUE(shot->data);
    EXPECT_EQ(ReadFile(expected), *shot->data);
    EXPECT_EQ((*shot->data)[0], 0xFF);
    EXPECT_EQ((*shot->data)[1], 0xD8);
    ASSERT_TRUE(shot->texture);
    EXPECT_EQ(shot->texture->Height(), 1000);
    EXPECT_TRUE(log.Contains("截了一张图片: " + expected.string()));
    EXPECT_EQ(log.Count(LogLevel::Info, "保存本地成功"), 1);
}

TEST_F(ScreenShotTest, PhotoPathMakesItsDirectoryAndAMissingDirectoryFailsTheSave) {
    Open(1080, 1920);
    fs::path dir = te.dir().Path() / "TamskSports" / "ScreenShot";
    std::string photo = ScreenShot::GetPhotoPath(".jpg");
    EXPECT_EQ(photo, (dir / "Tamsk_ScreenShot.jpg").string());
    EXPECT_EQ(ScreenShot::directory, dir.string());
    EXPECT_TRUE(fs::is_directory(dir));

    std::string nowhere = (te.dir().Path() / "missing" / "x.jpg").string();
    std::vector<std::string> reported;
    shot->StartShot({0, 0, 0, 500}, [&](const std::string& path) { reported.push_back(path); }, nowhere);
    te.engine().RunFrames(1);
    EXPECT_EQ(reported, std::vector<std::string>{nowhere}) << "the path is reported even when the save fails";
    EXPECT_FALSE(fs::exists(nowhere));
    auto failures = log.StartingWith("保存失败 ex");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].level, LogLevel::Error);
    EXPECT_NE(failures[0].text.find("No such file or directory"), std::string::npos) << failures[0].text;

    shot->currentSavePath = photo;
    EXPECT_TRUE(shot->SaveCurrentScreenShot());
    EXPECT_EQ(ReadFile(photo), *shot->data);
}

TEST_F(ScreenShotTest, SaveReportsAMissingPathThenMissingData) {
    Open(1080, 1920);
    shot->StartShot({0, 0, 0, 500}, [](const std::string&) {});
    shot->Clear();
    EXPECT_FALSE(shot->SaveCurrentScreenShot());
    EXPECT_EQ(log.Count(LogLevel::Error, "截图路径为空"), 1);

    // A shot requested but not yet taken has its path and no data.
    shot->StartShot({0, 0, 0, 500}, [](const std::string&) {});
    EXPECT_FALSE(shot->SaveCurrentScreenShot());
    EXPECT_EQ(log.Count(LogLevel::Error, "没有截图数据路径"), 1);
}

TEST_F(ScreenShotTest, TextureCaptureLeavesTheEarlierJpegToBeSavedAgain) {
    Open(720, 1280);
    shot->StartShot({0, 0, 0, 1000}, [](const std::string&) {});
    te.engine().RunFrames(1);
    std::vector<std::uint8_t> first = *shot->data;
    std::shared_ptr<Texture2D> firstImage = shot->texture;
    fs::remove(shot->fullPath);

    Stripe(0, 1920, {0, 255, 0, 255});
    shot->StartShotTexture({0, 0, 0, 200}, [](std::shared_ptr<Texture2D>) {});
    te.engine().RunFrames(1);
    EXPECT_NE(shot->texture, firstImage);
    EXPECT_EQ(shot->texture->Height(), 133);
    EXPECT_EQ(shot->texture->GetPixel(0, 0), (Color{0, 255, 0, 255}));
    EXPECT_EQ(*shot->data, first);
    EXPECT_TRUE(shot->SaveCurrentScreenShot());
    EXPECT_EQ(ReadFile(shot->fullPath), first);
}

TEST_F(ScreenShotTest, TwoCapturesInOneFrameBothFinishAndTheLastOneStays) {
    Open(1080, 1920);
    int done = 0;
    std::string secondPath = (te.dir().Path() / "second.jpg").string();
    shot->StartShot({0, 0, 0, 400}, [&](const std::string&) { ++done; });
    shot->StartShot({0, 0, 0, 800}, [&](const std::string&) { ++done; }, secondPath);
    te.engine().RunFrames(1);
    EXPECT_EQ(done, 2);
    // Each JPEG lands at the path its own callback was given.
    EXPECT_EQ(ImageSize(shot->fullPath), (std::pair{1080, 400}));
    EXPECT_EQ(ImageSize(secondPath), (std::pair{1080, 800}));
    EXPECT_EQ(shot->currentSavePath, secondPath);
    EXPECT_EQ(shot->texture->Height(), 800);
}

TEST_F(ScreenShotTest, InstanceFollowsTheComponentsLife) {
    Open(1080, 1920);
    EXPECT_EQ(ScreenShot::Instance(), shot);
    te.engine().DestroyImmediate(&shot->Node());
    EXPECT_EQ(ScreenShot::Instance(), nullptr);
}

}  // namespace
}  // namespace brindle
