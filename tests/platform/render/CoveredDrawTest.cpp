/*
 * Checks that drawing skips what a full-screen opaque draw hides, by counting draws and sampling
 * pixels. Each case in kCovers adds its cover between a red box and a green one, so the count
 * tells what was left out: 3 when all are drawn, 2 when the cover hides the red box, 1 when the
 * cover itself turns into the clear. The colour expected at the red box guards against dropping
 * something that would have shown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "RenderScene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"

namespace brindle {
namespace {

using test::RenderScene;

constexpr Color kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Vec2 kWholeScreen{1080, 1920};

SpritePtr SpriteOf(Color color, Color corner) {
    Texture2D pixels(4, 4, TextureFormat::RGBA32);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) pixels.SetPixel(x, y, x == 0 && y == 0 ? corner : color);
    }
    return std::make_shared<const Sprite>(*Sprite::FromPng("cover", pixels.EncodeToPNG()));
}

bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// A red box, then the case's cover, then a green box: what the cover hides
// is not drawn, and the screen looks as if it were.
struct Cover {
    const char* name;
    std::function<void(RenderScene&)> add;
    std::size_t draws;  // besides the clear
    Color underBox;     // what shows where the red box is
};

void PrintTo(const Cover& cover, std::ostream* out) { *out << cover.name; }

class CoveredDrawTest : public ::testing::TestWithParam<Cover> {};

TEST_P(CoveredDrawTest, WhatAFullScreenOpaqueDrawHidesIsNotDrawn) {
    RenderScene scene;
    scene.renderer.clearColor = {9, 9, 9, 255};
    scene.AddImage("Under", {-300, 0}, {200, 200}, kRed);
    GetParam().add(scene);
    scene.AddImage("Over", {300, 0}, {200, 200}, kGreen);
    const Texture2D frame = scene.Frame();
    EXPECT_EQ(scene.renderer.DrawsShown(), GetParam().draws);
    // At half scale the box centres are at 270 - 150 = 120 and 270 + 150 = 420, on row 480.
    const Color under = frame.GetPixel(120, 480);
    EXPECT_TRUE(Near(under, GetParam().underBox)) << int(under.r) << "," << int(under.g) << "," << int(under.b);
    EXPECT_EQ(frame.GetPixel(420, 480), kGreen);
}

// The five cases expecting 3 draws each miss a condition for hiding. A height of 1916 centred 2
// units up spans -956 to 960, which leaves 4 units, or 2 pixel rows, bare at the bottom. Cut to
// 1000 x 1000, the cover still lies over the red box but no longer fills the screen. Blue of alpha
// 128 over red gives 255 * 127 / 255 = 127 red and 128 blue.
const Cover kCovers[] = {
    {"OpaqueBackdropBecomesTheClear", [](RenderScene& s) { s.AddImage("Cover", {0, 0}, kWholeScreen, kBlue); }, 1, kBlue},
    {"LargerThanTheScreen", [](RenderScene& s) { s.AddImage("Cover", {0, 0}, {1200, 2000}, kBlue); }, 1, kBlue},
    {"OpaqueSprite",
     [](RenderScene& s) { s.AddImage("Cover", {0, 0}, kWholeScreen, {255, 255, 255, 255})->sprite = SpriteOf(kBlue, kBlue); },
     2, kBlue},
    {"TranslucentBackdrop", [](RenderScene& s) { s.AddImage("Cover", {0, 0}, kWholeScreen, {0, 0, 255, 128}); }, 3,
     {127, 0, 128, 255}},
    {"FadedByItsGroup",
     [](RenderScene& s) {
         s.AddImage("Cover", {0, 0}, kWholeScreen, kBlue)->Node().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
     },
     3, {127, 0, 128, 255}},
    {"SpriteWithOneClearPixel",
     [](RenderScene& s) {
         s.AddImage("Cover", {0, 0}, kWholeScreen, {255, 255, 255, 255})->sprite = SpriteOf(kBlue, {0, 0, 0, 0});
     },
     3, kBlue},
    {"OneRowShort", [](RenderScene& s) { s.AddImage("Cover", {0, 2}, {1080, 1916}, kBlue); }, 3, kBlue},
    {"CutByAMask",
     [](RenderScene& s) {
         SceneNode* mask = s.Place("Mask", {0, 0}, {1000, 1000});
         mask->AddComponent<RectMask2D>();
         s.AddImage("Cover", {0, 0}, kWholeScreen, kBlue, mask);
     },
     3, kBlue},
};

INSTANTIATE_TEST_SUITE_P(Covers, CoveredDrawTest, ::testing::ValuesIn(kCovers),
                         [](const ::testing::TestParamInfo<Cover>& cover) { return std::string(cover.param.name); });

}  // namespace
}  // namespace brindle
