/*
 * Drives ScreenShot on a headless display and checks the captured band, its pixels, the saved
 * JPEGs, the log lines and the order of callbacks. A fixture test that captures starts with Open,
 * because canvas and shot are null until then and Stripe needs the canvas as its parent. A request
 * returns before the picture is taken: running frames takes it, and a StartShot JPEG is then
 * encoded by a worker, so its callback comes some frames later. Tests therefore run one frame to
 * look at a capture and use RunUntil to wait for a saved file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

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

// Binary mode keeps the bytes as stored, which the comparisons with the encoded data need. A file
// that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An image that does not decode gives 0 by 0, which matches no size expected here, so a size
// comparison also fails for a file that is cut short.
std::pair<int, int> ImageSize(const fs::path& path) {
    auto image = ImageCodec::Decode(ReadFile(path));
    return image ? std::pair{image->Width(), image->Height()} : std::pair{0, 0};
}

// Files the writer leaves in a directory besides the finished ones.
std::vector<fs::path> PartFiles(const fs::path& dir) {
    std::vector<fs::path> parts;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // extension() is the last suffix alone, so a name such as x.jpg.part counts too. The
        // iterator does not go into subdirectories.
        if (entry.path().extension() == ".part") parts.push_back(entry.path());
    }
    return parts;
}

// Runs frames until done(), for at most 30 s of real time: the worker's
// encoding takes real time, which the manual clock's frames do not wait for.
bool RunUntil(Engine& engine, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before the first frame, so one that already holds runs no frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine.RunFrames(1);
        // Gives the worker real time between frames; without the pause the loop would spin through
        // frames while the encoding goes on.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A scene with a headless screen, a camera and the ScreenShot manager.
class ScreenShotTest : public ::testing::Test {
protected:
    // The display is attached before the canvas and the camera are made. The camera sits on the
    // same node as the ScreenShot; a test of the cameraless path sets CameraScreenShot back to
    // null afterwards.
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
        // Both anchors lie on the parent's top edge, from its left to its right end, so a
        // sizeDelta.x of 0 means the full width. With the pivot on the top edge and y pointing up,
        // -top puts the stripe's upper edge at that depth: Stripe(460, 20, ...) covers design rows
        // 460 to 480.
        rect.anchorMin = {0, 1};
        rect.anchorMax = {1, 1};
        rect.pivot = {0.5f, 1};
        rect.anchoredPosition = {0, -top};
        rect.sizeDelta = {0, height};
        node->AddComponent<Image>()->color = color;
    }

    // The qualified name is needed: inside the class, plain RunUntil finds this one-argument
    // member and hides the free function.
    bool RunUntil(const std::function<bool()>& done) { return brindle::RunUntil(te.engine(), done); }

    test::TestEngine te;
    LogCapture log;
    // Plain pointers into the engine's scene, which owns the nodes and components; nothing here
    // deletes them.
    SceneNode* canvas = nullptr;
    ScreenShot* shot = nullptr;
};

TEST_F(ScreenShotTest, BandIsCentredScaledToTheWidthAndClippedToTheScreen) {
    struct Case {
        int width, height;
        float shotHeight;
        UiRect band;
    };
    // Heights are in units of a 1080-wide design. On a 720-wide screen the scale is 2/3, so 1000
    // becomes 666.67 and the band starts at (1280 - 666.67) / 2 = 306.67. A height of 5000 would
    // become 3333, more than the screen, so the band is the whole screen from row 0.
    const Case cases[] = {
        {1080, 1920, 1000, {0, 460, 1080, 1000}},
        {720, 1280, 1000, {0, 306.66666f, 720, 666.66669f}},
        {1080, 1920, 2500, {0, 0, 1080, 1920}},
        {720, 1280, 5000, {0, 0, 720, 1280}},
    };
    for (const Case& c : cases) {
        // The width of 123 is there to be ignored: the band is expected to take the screen's
        // width.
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
    // The band is 666.67 rows high from row 306.67; both are cut to whole pixels, giving 666 rows
    // from row 306. Rounding up would shift the stripe or add a row.
    EXPECT_EQ(image->Height(), 666);
    EXPECT_EQ(image->Format(), TextureFormat::RGB24);
    EXPECT_EQ(image->GetPixel(0, 0), (Color{255, 0, 0, 255}));
    // The stripe is ten rows high, so row 9 is its last and row 10 is the first black one. The
    // three pixels together pin the band's top edge and show that row 0 of the image is the upper
    // one.
    EXPECT_EQ(image->GetPixel(719, 9), (Color{255, 0, 0, 255}));
    EXPECT_EQ(image->GetPixel(360, 10), (Color{0, 0, 0, 255}));
    EXPECT_EQ(shot->texture, image);
    // A texture capture encodes no JPEG and sets no save path, so on a fresh component both stay
    // empty.
    EXPECT_FALSE(shot->data);
    EXPECT_FALSE(shot->currentSavePath);
    // The log texts are matched literally, so rewording a message in ScreenShot breaks these
    // tests.
    EXPECT_TRUE(log.Contains("StartShotTexture 截一张图片: "));
    EXPECT_TRUE(log.Contains("截图片:"));
    EXPECT_TRUE(log.Contains("截图片 end:"));
    EXPECT_EQ(shot->CameraScreenShot->targetTexture, nullptr);
}

TEST_F(ScreenShotTest, ShotWithoutPathSavesTheJpegToTheDefaultFile) {
    Open(1080, 1920);
    Stripe(460, 20, {0, 0, 255, 255});
    std::vector<std::string> reported;
    std::vector<std::uint8_t> seenByCallback;
    shot->StartShot({0, 0, 0, 1000}, [&](const std::string& path) {
        reported.push_back(path);
        seenByCallback = ReadFile(path);
        EXPECT_EQ(log.Count(LogLevel::Info, "保存本地成功"), 1) << "the save is reported before the callback";
    });
    // The path is set by the request itself, before a frame has run; with no path argument it is
    // fullPath.
    EXPECT_EQ(shot->currentSavePath, shot->fullPath);
    te.engine().RunFrames(1);
    EXPECT_TRUE(reported.empty()) << "the JPEG is encoded and written off the frame";
    ASSERT_TRUE(RunUntil([&] { return !reported.empty(); }));
    fs::path expected = te.dir().Path() / "screenShot.jpg";
    EXPECT_EQ(shot->fullPath, expected.string());
    ASSERT_EQ(reported, std::vector<std::string>{expected.string()});
    ASSERT_TRUE(shot->data);
    EXPECT_EQ(seenByCallback, *shot->data) << "the file is whole when the callback runs";
    EXPECT_EQ(ReadFile(expected), *shot->data);
    // A JPEG stream begins with the bytes FF D8, so this shows that data holds the encoded file
    // and not raw pixels.
    EXPECT_EQ((*shot->data)[0], 0xFF);
    EXPECT_EQ((*shot->data)[1], 0xD8);
    EXPECT_TRUE(PartFiles(te.dir().Path()).empty());
    ASSERT_TRUE(shot->texture);
    EXPECT_EQ(shot->texture->Height(), 1000);
    EXPECT_TRUE(log.Contains("截了一张图片: " + expected.string()));
    EXPECT_EQ(log.Count(LogLevel::Info, "保存本地成功"), 1);
}

TEST_F(ScreenShotTest, PhotoPathMakesItsDirectoryAndAMissingDirectoryFailsTheSave) {
    Open(1080, 1920);
    fs::path dir = te.dir().Path() / "TamskSports" / "ScreenShot";
    // Asking for the path also creates the directory and stores it in the static member, which the
    // next checks rely on.
    std::string photo = ScreenShot::GetPhotoPath(".jpg");
    EXPECT_EQ(photo, (dir / "Tamsk_ScreenShot.jpg").string());
    EXPECT_EQ(ScreenShot::directory, dir.string());
    EXPECT_TRUE(fs::is_directory(dir));

    // Nobody creates the "missing" directory, and StartShot does not create it either, so the
    // write has to fail.
    std::string nowhere = (te.dir().Path() / "missing" / "x.jpg").string();
    std::vector<std::string> reported;
    shot->StartShot({0, 0, 0, 500}, [&](const std::string& path) { reported.push_back(path); }, nowhere);
    ASSERT_TRUE(RunUntil([&] { return !reported.empty(); }));
    EXPECT_EQ(reported, std::vector<std::string>{nowhere}) << "the path is reported even when the save fails";
    EXPECT_FALSE(fs::exists(nowhere));
    auto failures = log.StartingWith("保存失败 ex");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].level, LogLevel::Error);
    EXPECT_NE(failures[0].text.find("No such file or directory"), std::string::npos) << failures[0].text;

    // The failed save left the encoded bytes in data, so a new path is enough to write them again
    // without another capture.
    shot->currentSavePath = photo;
    EXPECT_TRUE(shot->SaveCurrentScreenShot());
    EXPECT_EQ(ReadFile(photo), *shot->data);
}

TEST_F(ScreenShotTest, SaveReportsAMissingPathThenMissingData) {
    Open(1080, 1920);
    shot->StartShot({0, 0, 0, 500}, [](const std::string&) {});
    // No frame has run, so there is no data yet, and Clear takes the path away as well. With both
    // absent, the path is what the error names.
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
    bool saved = false;
    shot->StartShot({0, 0, 0, 1000}, [&](const std::string&) { saved = true; });
    ASSERT_TRUE(RunUntil([&] { return saved; }));
    // A copy of the bytes, so the later comparison does not depend on what data points to by then.
    std::vector<std::uint8_t> first = *shot->data;
    // Holding the first image keeps its address in use; otherwise a new texture could be allocated
    // there and the pointer comparison below would fail by chance.
    std::shared_ptr<Texture2D> firstImage = shot->texture;
    // With the file removed, the last check can pass only if SaveCurrentScreenShot writes it anew.
    fs::remove(shot->fullPath);

    Stripe(0, 1920, {0, 255, 0, 255});
    shot->StartShotTexture({0, 0, 0, 200}, [](std::shared_ptr<Texture2D>) {});
    te.engine().RunFrames(1);
    EXPECT_NE(shot->texture, firstImage);
    // 200 design units times 2/3 is 133.3, cut to 133 rows.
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
    // Without a path this shot goes to fullPath, while the next one names its own file; sharing
    // one path would leave a single file to check.
    shot->StartShot({0, 0, 0, 400}, [&](const std::string&) { ++done; });
    shot->StartShot({0, 0, 0, 800}, [&](const std::string&) { ++done; }, secondPath);
    ASSERT_TRUE(RunUntil([&] { return done == 2; }));
    // Each JPEG lands at the path its own callback was given.
    EXPECT_EQ(ImageSize(shot->fullPath), (std::pair{1080, 400}));
    EXPECT_EQ(ImageSize(secondPath), (std::pair{1080, 800}));
    // Path and texture are held once per component, so the later request's values remain although
    // both files were written.
    EXPECT_EQ(shot->currentSavePath, secondPath);
    EXPECT_EQ(shot->texture->Height(), 800);
}

TEST_F(ScreenShotTest, AShotAskedAgainBeforeTheFirstIsSavedIsReportedAfterItEachWithItsWholeFile) {
    Open(1080, 1920);
    const std::string first = (te.dir().Path() / "first.jpg").string();
    const std::string second = (te.dir().Path() / "second.jpg").string();
    std::vector<std::pair<std::string, std::pair<int, int>>> seen;
    // Decoding inside the callback proves the file is whole at that moment, and the logged line
    // puts the callback in sequence with ScreenShot's own messages.
    auto record = [&](const std::string& path) {
        seen.push_back({path, ImageSize(path)});
        Log::Info("called back " + path);
    };
    shot->StartShot({0, 0, 0, 400}, record, first);
    te.engine().RunFrames(1);
    ASSERT_TRUE(seen.empty()) << "the first is captured, its file not yet reported";
    shot->StartShot({0, 0, 0, 800}, record, second);
    // The member already names the second file while the first is outstanding, so the first
    // callback must get its path from its own request.
    EXPECT_EQ(shot->currentSavePath, second);
    ASSERT_TRUE(RunUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0], (std::pair{first, std::pair{1080, 400}}));
    EXPECT_EQ(seen[1], (std::pair{second, std::pair{1080, 800}}));
    std::vector<std::string> order;
    for (const auto& line : log.Lines()) {
        // Keeps the three kinds of line whose order matters and drops the others, such as those
        // logged when a capture is requested.
        if (line.text.starts_with("截了一张图片") || line.text == "保存本地成功" || line.text.starts_with("called back")) {
            order.push_back(line.text);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"截了一张图片: " + first, "保存本地成功", "called back " + first,
                                               "截了一张图片: " + second, "保存本地成功", "called back " + second}));
    EXPECT_EQ(shot->currentSavePath, second);
    EXPECT_EQ(ReadFile(second), *shot->data) << "the last shot's JPEG stays";
    EXPECT_TRUE(PartFiles(te.dir().Path()).empty());
}

// The shell's own shot has no camera: the band comes from the frame as the
// screen shows it, read once that frame is drawn instead of drawn again.
TEST_F(ScreenShotTest, WithoutACameraTheBandIsTheFrameAsDrawn) {
    Open(720, 1280);
    shot->CameraScreenShot = nullptr;
    Stripe(306 * 1.5f, 10 * 1.5f, {255, 0, 0, 255});
    SceneNode* gone = te.engine().CreateNode("Gone", canvas);
    gone->EnsureRect().sizeDelta = {200, 200};
    gone->AddComponent<Image>()->color = {0, 255, 0, 255};
    std::shared_ptr<Texture2D> image;
    shot->StartShotTexture({0, 0, 0, 1000}, [&](std::shared_ptr<Texture2D> t) { image = std::move(t); });
    // Destroyed in the frame of the request: gone before that frame is drawn.
    gone->Destroy();
    te.engine().RunFrames(1);
    EXPECT_FALSE(image) << "handed over once the frame is drawn";
    // Read between the two frames, so it shows the same picture the shot was taken from. A capture
    // through a camera is handed over after one frame; this one needs a second.
    const Texture2D screen = SceneRenderer::Current()->ReadScreen();
    te.engine().RunFrames(1);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), 720);
    ASSERT_EQ(image->Height(), 666);
    EXPECT_EQ(image->GetPixel(0, 0), (Color{255, 0, 0, 255}));
    // Image row 333 is screen row 306 + 333 = 639, the middle of the screen.
    EXPECT_EQ(image->GetPixel(360, 333), (Color{0, 0, 0, 255})) << "the destroyed square is not in the frame";
    // The steps sample 18 rows by 18 columns, 324 pixels spread over the band, instead of
    // comparing close to half a million.
    for (int y = 0; y < image->Height(); y += 37) {
        for (int x = 0; x < image->Width(); x += 41) {
            Color drawn = screen.GetPixel(x, 306 + y);
            // The image has no alpha channel and reads as 255, so the screen's own alpha is left
            // out of the comparison.
            ASSERT_EQ(image->GetPixel(x, y), (Color{drawn.r, drawn.g, drawn.b, 255})) << x << "," << y;
        }
    }
    EXPECT_TRUE(log.Contains("截图片 end:"));
}

TEST_F(ScreenShotTest, OnceClearedAfterTheCallbackNothingHoldsTheCapturedPicture) {
    Open(1080, 1920);
    shot->CameraScreenShot = nullptr;
    // A weak pointer watches the picture without keeping it alive.
    std::weak_ptr<Texture2D> picture;
    bool saved = false;
    shot->StartShot({0, 0, 0, 1920}, [&](const std::string&) {
        picture = shot->texture;
        saved = true;
    });
    ASSERT_TRUE(RunUntil([&] { return saved; }));
    // The component still holds the picture here; without this check, the one after Clear could
    // pass for a picture that was already gone.
    ASSERT_FALSE(picture.expired());
    shot->Clear();
    EXPECT_TRUE(picture.expired()) << "neither the renderer nor the writer keeps the pixels";
}

TEST_F(ScreenShotTest, InstanceFollowsTheComponentsLife) {
    Open(1080, 1920);
    EXPECT_EQ(ScreenShot::Instance(), shot);
    // Destroying the node takes the component with it, so shot dangles from here on and must not
    // be used.
    te.engine().DestroyImmediate(&shot->Node());
    EXPECT_EQ(ScreenShot::Instance(), nullptr);
}

// The engine (and with it the ScreenShot) goes while the worker encodes a
// whole-screen shot: the job is dropped, no callback runs and no part of a
// file is left, only nothing or a whole file.
TEST(ScreenShotStopTest, StoppingWhileAShotIsEncodedLeavesNoHalfFile) {
    // Declared outside the inner scope so that the directory outlives the engine and can be
    // inspected after it has stopped.
    test::TempDir out;
    const fs::path file = out / "shot.jpg";
    bool calledBack = false;
    {
        test::TestEngine te;
        SceneRenderer::Attach(te.engine(), std::make_unique<HeadlessDisplay>(1080, 1920));
        ScreenShot* shot = te.engine().CreateNode("ScreenShot")->AddComponent<ScreenShot>();
        shot->StartShot({0, 0, 0, 1920}, [&](const std::string&) { calledBack = true; }, file.string());
        // One frame gets the shot under way; the closing brace then destroys the engine without
        // waiting for the callback.
        te.engine().RunFrames(1);
    }
    EXPECT_FALSE(calledBack);
    EXPECT_TRUE(PartFiles(out.Path()).empty());
    if (fs::exists(file)) {
        EXPECT_EQ(ImageSize(file), (std::pair{1080, 1920}));
    }
}

}  // namespace
}  // namespace brindle
