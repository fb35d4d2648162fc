/*
 * Builds small scenes from single components on an otherwise empty canvas, steps the engine by an
 * exact number of frames and compares the screen with named pictures. The fixture's members set up
 * the engine, the renderer and the canvas in that order, as the later two need the engine. Each
 * case lays a backdrop, places its nodes over it, and runs frames before reading the screen. The
 * animation case reads it three times, so its frame counts decide which sprite is seen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ReferencePicture.h"
#include "TestEngine.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/FrameAnimation.h"
#include "ui/PanelWord.h"
#include "ui/TextSpacing.h"
#include "ui/UiSpriteSource.h"

namespace brindle {
namespace {

// The small visual components as the headless renderer draws them, compared
// with the reference pictures in tests/pictures (see PictureTest.cpp).
class VisualPictureTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 540, kHeight = 960;

    // A null parent means the canvas. EnsureRect comes before Rect() so that the node has a
    // rectangle by the time its size is set.
    SceneNode* Place(const char* name, Vec2 centre, Vec2 size, SceneNode* parent = nullptr) {
        SceneNode* node = t.engine().CreateNode(name, parent ? parent : canvas);
        node->EnsureRect().anchoredPosition = centre;
        node->Rect()->sizeDelta = size;
        return node;
    }
    // Sized at twice the 540 x 960 display in each direction. The cases call it before placing
    // anything else, which makes it the canvas's first child.
    Image* Backdrop(Color color) {
        auto* image = Place("Backdrop", {0, 0}, {1080, 1920})->AddComponent<Image>();
        image->color = color;
        return image;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) t.engine().RunFrames(1);
    }

    test::TestEngine t;
    SceneRenderer& renderer = SceneRenderer::Attach(t.engine(), std::make_unique<HeadlessDisplay>(kWidth, kHeight));
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
};

// A square of one colour with a bar whose height grows with the frame number.
SpritePtr FrameSprite(int number) {
    auto texture = std::make_shared<Texture2D>(32, 32);
    const Color colours[] = {{220, 60, 60, 255}, {60, 200, 90, 255}, {70, 110, 230, 255}};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The bar is 8 pixels wide and 8, 16 or 24 high for frames 0, 1 and 2, so a wrong
            // frame shows by shape as well as by colour. From number 3 on it would fill the full
            // height and the colours would repeat.
            bool bar = x >= 12 && x < 20 && y < 8 * (number + 1);
            texture->SetPixel(x, y, bar ? Color{255, 255, 255, 255} : colours[number % 3]);
        }
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "frame" + std::to_string(number);
    sprite->width = sprite->height = 32;
    sprite->texture = std::move(texture);
    return sprite;
}

TEST_F(VisualPictureTest, FrameAnimationAtThreeMoments) {
    // The keys are the animation's path with the frame number padded to four digits. The return
    // type is spelled out because the lambda returns both a SpritePtr and nullptr, which could not
    // be deduced as one type.
    UiSpriteSource::Install(t.engine(), [](const std::string& path) -> SpritePtr {
        if (path == "fx/burst_0000") return FrameSprite(0);
        if (path == "fx/burst_0001") return FrameSprite(1);
        if (path == "fx/burst_0002") return FrameSprite(2);
        return nullptr;
    });
    Backdrop({30, 30, 40, 255});
    SceneNode* burst = Place("Burst", {0, 0}, {400, 400});
    auto* image = burst->AddComponent<Image>();
    auto* frames = burst->AddComponent<FrameAnimation>();
    frames->path = "fx/burst_{0}";
    frames->count = 3;
    frames->fps = 4;  // a frame every 7.5 frames at 30 fps
    Frames(1);
    // The first picture starts from a known sprite. The frame run just before has to have filled
    // the list, as at() throws on an empty one.
    image->sprite = frames->frames.at(0);
    Frames(1);
    test::ExpectPicture(renderer.ReadScreen(), "frame-animation-0");
    // This makes 10 engine frames in all, between the changes at 7.5 and 15, so the second sprite
    // is due. The next 8 make 18, between 15 and 22.5, for the third.
    Frames(8);
    test::ExpectPicture(renderer.ReadScreen(), "frame-animation-1");
    Frames(8);
    test::ExpectPicture(renderer.ReadScreen(), "frame-animation-2");
}

TEST_F(VisualPictureTest, LetterSpacedTextInTheThreeAlignments) {
    Backdrop({250, 246, 236, 255});
    const std::pair<TextAlignment, float> rows[] = {
        {TextAlignment::MiddleLeft, 300}, {TextAlignment::MiddleCenter, 0}, {TextAlignment::MiddleRight, -300}};
    for (auto [alignment, y] : rows) {
        // The guide has the same place and size as the text's rectangle, so the picture shows
        // where the spaced letters sit against its edges.
        SceneNode* guide = Place("Guide", {0, y}, {900, 140});
        guide->AddComponent<Image>()->color = {210, 220, 235, 255};
        auto* text = Place("Word", {0, y}, {900, 140})->AddComponent<Text>();
        text->text = "WORDS";
        text->fontSize = 80;
        text->alignment = alignment;
        text->color = {40, 40, 60, 255};
        text->Node().AddComponent<TextSpacing>()->fSpacing = 30;
    }
    Frames(2);
    test::ExpectPicture(renderer.ReadScreen(), "text-spacing-alignments");
}

TEST_F(VisualPictureTest, WordPanelFadedToHalfAlpha) {
    Backdrop({20, 40, 90, 255});
    SceneNode* panel = Place("PanelWord1", {0, 0}, {600, 240});
    panel->AddComponent<Image>()->color = {240, 200, 80, 255};
    auto* word = Place("ImageWord", {0, 0}, {500, 160}, panel)->AddComponent<Image>();
    word->color = {200, 40, 40, 255};
    auto* label = Place("Label", {0, 0}, {500, 160}, panel)->AddComponent<Text>();
    label->text = "HALF";
    label->fontSize = 90;
    auto* fader = panel->AddComponent<PanelWord>();
    // The fader is handed the word's image before the alpha is set. The label is only a child of
    // the panel, so the picture also records what the fade does to text that was not handed over.
    fader->ImageWord = word;
    fader->setColorAlpha(0.5f);
    Frames(2);
    test::ExpectPicture(renderer.ReadScreen(), "word-panel-half-alpha");
}

}  // namespace
}  // namespace brindle
