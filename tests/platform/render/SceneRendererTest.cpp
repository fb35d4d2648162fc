/*
 * Renders small scenes without a window and samples pixels to check placement, blending, tinting,
 * rotation, canvas order, clipping by a scroll area, off-screen cameras and the release of sprite
 * textures. The usual path is to add nodes to a RenderScene and read what Frame returns; the
 * camera tests instead call Render on a target of their own and copy it out through
 * RenderTexture::active. Sample points sit on either side of an edge where the exact extent
 * matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderScene.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/ui/ScrollRect.h"

namespace brindle {
namespace {

using test::RenderScene;

constexpr Color kBlack{0, 0, 0, 255};

bool Near(Color a, Color b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The returned pointer is the sole owner of the sprite, so replacing it in an Image lets the
// sprite go, which the texture count test relies on.
SpritePtr SpriteOf(const Texture2D& pixels) {
    auto sprite = Sprite::FromPng("test", pixels.EncodeToPNG());
    return std::make_shared<const Sprite>(std::move(*sprite));
}

TEST(SceneRendererTest, ScreenSizeComesFromTheAttachedDisplay) {
    // Screen is static, so this also requires that a scene from an earlier test in the same
    // process left no size behind.
    EXPECT_EQ(Screen::Width(), 0);
    RenderScene scene;
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
}

TEST(SceneRendererTest, ImageFillsItsRectangleScaledToTheScreen) {
    RenderScene scene;
    scene.renderer.clearColor = {10, 20, 30, 255};
    // 200 x 100 design units at the centre: 100 x 50 pixels around (270, 480).
    scene.AddImage("Box", {0, 0}, {200, 100}, {200, 40, 10, 255});
    Texture2D frame = scene.Frame();
    EXPECT_EQ(frame.GetPixel(220, 455), (Color{200, 40, 10, 255}));
    EXPECT_EQ(frame.GetPixel(319, 504), (Color{200, 40, 10, 255}));
    // The first pixel beyond each side: the box covers columns 220 to 319 and rows 455 to 504.
    for (auto [x, y] : {std::pair{219, 480}, {320, 480}, {270, 454}, {270, 505}}) {
        EXPECT_EQ(frame.GetPixel(x, y), (Color{10, 20, 30, 255})) << x << "," << y;
    }
}

TEST(SceneRendererTest, LaterImagesBlendOverEarlierOnesByAlpha) {
    RenderScene scene;
    scene.AddImage("Under", {0, 0}, {400, 400}, {0, 0, 255, 255});
    scene.AddImage("Over", {0, 0}, {200, 200}, {255, 0, 0, 128});
    Texture2D frame = scene.Frame();
    // Red at alpha 128 over blue gives 255 * 128 / 255 = 128 red and leaves 127 of the blue.
    // Column 190 is inside the lower box, which starts at 170, but left of the upper one at 220.
    EXPECT_TRUE(Near(frame.GetPixel(270, 480), {128, 0, 127, 255})) << int(frame.GetPixel(270, 480).r);
    EXPECT_EQ(frame.GetPixel(190, 480), (Color{0, 0, 255, 255}));
}

TEST(SceneRendererTest, SpriteIsStretchedAndTintedByTheColour) {
    Texture2D pixels(2, 1, TextureFormat::RGBA32);
    pixels.SetPixel(0, 0, {255, 255, 255, 255});
    pixels.SetPixel(1, 0, {0, 255, 0, 255});
    RenderScene scene;
    Image* image = scene.AddImage("Sprite", {0, 0}, {400, 200}, {255, 0, 255, 255});
    image->sprite = SpriteOf(pixels);
    // The two sprite pixels stretch to 100 columns each, 170 to 269 and 270 to 369. The samples
    // lie 10 columns from the outer edges, away from any smoothing where the two meet. The tint
    // multiplies channel by channel, so green, which has no red or blue, turns black.
    Texture2D frame = scene.Frame();
    EXPECT_TRUE(Near(frame.GetPixel(180, 480), {255, 0, 255, 255}));  // white tinted magenta
    EXPECT_TRUE(Near(frame.GetPixel(360, 480), {0, 0, 0, 255}));      // green tinted magenta
}

// Sprites made anew for every frame (an animation loaded again each time it
// plays) leave no texture behind once nothing holds them; a kept one keeps its one.
TEST(SceneRendererTest, TexturesOfSpritesNoLongerHeldAreLetGo) {
    Texture2D red(1, 1, TextureFormat::RGBA32), blue(1, 1, TextureFormat::RGBA32);
    red.SetPixel(0, 0, {255, 0, 0, 255});
    blue.SetPixel(0, 0, {0, 0, 255, 255});
    RenderScene scene;
    Image* kept = scene.AddImage("Kept", {-200, 0}, {200, 200}, {255, 255, 255, 255});
    kept->sprite = SpriteOf(blue);
    Image* changing = scene.AddImage("Changing", {200, 0}, {200, 200}, {255, 255, 255, 255});
    for (int frame = 0; frame < 50; ++frame) {
        changing->sprite = SpriteOf(red);
        scene.Frame();
        // Allows for the kept sprite, the current one and the one just replaced; a texture left
        // behind per frame would pass 3 early in the loop.
        EXPECT_LE(scene.renderer.SpriteTextures(), 3u) << "frame " << frame;
    }
    // Another frame with the sprite unchanged gives the renderer the chance to drop the last
    // replaced texture, so the count settles at 2.
    Texture2D frame = scene.Frame();
    EXPECT_EQ(scene.renderer.SpriteTextures(), 2u);
    EXPECT_TRUE(Near(frame.GetPixel(370, 480), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(frame.GetPixel(170, 480), {0, 0, 255, 255}));
    changing->sprite = nullptr;
    scene.Frame();
    scene.Frame();
    EXPECT_EQ(scene.renderer.SpriteTextures(), 1u) << "the kept sprite's texture only";
}

TEST(SceneRendererTest, RotatedImageTurnsAboutItsPivot) {
    RenderScene scene;
    // Lying flat, the bar would cover rows 470 to 489 and columns 170 to 369, so rows 400 and 560
    // would be black and column 350 white. The checks below expect the opposite and fail if the
    // turn is ignored.
    scene.AddImage("Bar", {0, 0}, {400, 40}, {255, 255, 255, 255})->Node().GetTransform().eulerAngles.z = 90;
    Texture2D frame = scene.Frame();
    // Upright now: 20 pixels wide, 200 high, about the screen centre.
    EXPECT_TRUE(Near(frame.GetPixel(270, 400), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(frame.GetPixel(270, 560), {255, 255, 255, 255}));
    EXPECT_EQ(frame.GetPixel(350, 480), kBlack);
}

TEST(SceneRendererTest, InactiveNodesAndClearedColoursDrawNothing) {
    RenderScene scene;
    scene.AddImage("Hidden", {0, 0}, {200, 200}, {255, 255, 255, 255})->Node().SetActive(false);
    scene.AddImage("Clear", {0, 0}, {200, 200}, {255, 255, 255, 0});
    EXPECT_EQ(scene.Frame().GetPixel(270, 480), kBlack);
}

TEST(SceneRendererTest, CameraRendersIntoAnOffScreenTargetThatReadPixelsCopies) {
    RenderScene scene;
    scene.AddImage("Top", {0, 400}, {1080, 200}, {0, 200, 0, 255});
    auto* camera = scene.te.engine().CreateNode("Camera")->AddComponent<Camera>();
    RenderTexture target(540, 960, 32);
    camera->targetTexture = &target;
    // Render draws at once, without an engine frame. No frame runs in this test, so the screen
    // keeps alpha 0 at the end, which shows that not even a clear reached it.
    ASSERT_TRUE(camera->Render());
    RenderTexture::active = &target;
    // The stripe's design rectangle y 1260..1460 (y up) is screen rows 230..329.
    Texture2D band(540, 140, TextureFormat::RGB24);
    // The band starts at screen row 200, so the stripe's rows 230 to 329 become 30 to 129 here,
    // and 29 and 130 are the first rows outside it.
    band.ReadPixels({0, 200, 540, 140}, 0, 0);
    // The active target is static while the texture is local to the test, so it is reset before
    // the pointer can dangle into later tests.
    RenderTexture::active = nullptr;
    EXPECT_EQ(band.GetPixel(270, 29), kBlack);
    EXPECT_EQ(band.GetPixel(0, 30), (Color{0, 200, 0, 255}));
    EXPECT_EQ(band.GetPixel(539, 129), (Color{0, 200, 0, 255}));
    EXPECT_EQ(band.GetPixel(270, 130), kBlack);
    // The screen itself was not drawn.
    EXPECT_EQ(scene.renderer.ReadScreen().GetPixel(270, 400), (Color{0, 0, 0, 0}));
}

TEST(SceneRendererTest, ReadPixelsSkipsWhatLiesOutsideEitherPicture) {
    RenderScene scene;
    scene.renderer.clearColor = {50, 60, 70, 255};
    RenderTexture target(540, 960, 32);
    Camera* camera = scene.te.engine().CreateNode("Camera")->AddComponent<Camera>();
    camera->targetTexture = &target;
    camera->Render();
    RenderTexture::active = &target;
    Texture2D image(10, 10, TextureFormat::RGBA32);
    // Starts 4 pixels left of the target and reaches 4 pixels past the image's bottom.
    image.ReadPixels({-4, 950, 10, 14}, 0, 0);
    RenderTexture::active = nullptr;
    // Image column x comes from target column x - 4, so columns 0 to 3 have no source and keep
    // their initial zeros, while 4,0 comes from 0,950. Pixel 9,9 comes from 5,959, the target's
    // last row; the four rows after it lie outside both pictures.
    EXPECT_EQ(image.GetPixel(3, 5), (Color{0, 0, 0, 0}));
    EXPECT_EQ(image.GetPixel(4, 0), (Color{50, 60, 70, 255}));
    EXPECT_EQ(image.GetPixel(9, 9), (Color{50, 60, 70, 255}));
}

TEST(SceneRendererTest, CanvasesDrawInSortOrder) {
    RenderScene scene;
    SceneNode* top = Canvas::CreateRoot(scene.te.engine(), "CanvasTop", 10);
    // Added before the blue image, so drawing in the order the images were made would leave blue
    // on top.
    scene.AddImage("OnTop", {0, 0}, {200, 200}, {255, 0, 0, 255}, top);
    scene.AddImage("Below", {0, 0}, {200, 200}, {0, 0, 255, 255});
    EXPECT_EQ(scene.Frame().GetPixel(270, 480), (Color{255, 0, 0, 255}));
}


// A list taller than its scroll area: the rows (a turned one and a label
// among them) show only inside the viewport, 400 x 200 units at the centre
// (pixels 170..369 by 430..529); the backdrop around it is not cut.
TEST(SceneRendererTest, AScrollAreasContentIsDrawnOnlyInsideItsViewport) {
    RenderScene scene;
    constexpr Color kBackdrop{0, 0, 90, 255}, kRow{250, 250, 250, 255};
    SceneNode* list = &scene.AddImage("List", {0, 0}, {600, 400}, kBackdrop)->Node();
    SceneNode* viewport = scene.Place("Viewport", {0, 0}, {400, 200}, list);
    SceneNode* content = scene.Place("Content", {0, 0}, {400, 1000}, viewport);
    // Centred 80 units down, the row covers pixel rows 495 to 544, so it crosses the viewport's
    // lower edge at 530.
    scene.AddImage("Row", {0, -80}, {400, 100}, kRow, content);
    // Centred on pixel row 435, this one crosses the upper edge at 430, and its slanted outline
    // has to be cut straight there.
    scene.AddImage("Turned", {0, 90}, {300, 60}, kRow, content)->Node().GetTransform().eulerAngles.z = 20;
    SceneNode* label = scene.Place("Label", {0, -100}, {400, 200}, content);
    auto* text = label->AddComponent<Text>();
    text->text = "WWWW";
    text->fontSize = 160;
    auto* scroll = list->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    Texture2D frame = scene.Frame();
    EXPECT_EQ(frame.GetPixel(270, 525), kRow) << "the row inside";
    EXPECT_TRUE(Near(frame.GetPixel(270, 436), kRow)) << "the turned row inside";
    int outside = 0;
    // These bounds are the backdrop's own rectangle, 300 x 200 pixels, so outside the viewport any
    // other colour is content that escaped the cut.
    for (int y = 380; y < 580; ++y) {
        for (int x = 120; x < 420; ++x) {
            const bool inView = x >= 170 && x < 370 && y >= 430 && y < 530;
            if (!inView && frame.GetPixel(x, y) != kBackdrop) ++outside;
        }
    }
    EXPECT_EQ(outside, 0) << "pixels of the content drawn outside the viewport";
    // Row 535 had to be backdrop in the count above; with the scroll area off, the same place
    // shows the row, so the cut came from the component.
    scroll->SetEnabled(false);
    EXPECT_EQ(scene.Frame().GetPixel(270, 535), kRow) << "uncut without the scroll area";
}

}  // namespace
}  // namespace brindle
