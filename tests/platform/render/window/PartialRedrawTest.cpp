#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "../RenderScene.h"
#include "DisplayTurn.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/WindowDisplay.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectMask2D.h"

namespace brindle {
namespace {

using test::RenderScene;

// A picture whose every pixel differs from its neighbours, so a scaled copy
// sampled from a different starting point shows.
SpritePtr Pattern(int size) {
    Texture2D pixels(size, size, TextureFormat::RGBA32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            pixels.SetPixel(x, y, {static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 53),
                                   static_cast<std::uint8_t>((x + y) * 11), static_cast<std::uint8_t>(128 + (x * y) % 128)});
        }
    }
    return std::make_shared<const Sprite>(*Sprite::FromPng("pattern", pixels.EncodeToPNG()));
}

// A design rectangle (centre and size from the canvas centre, y up) as the
// screen pixels it covers; the screen is half the 1080 x 1920 design.
PixelRect Pixels(Vec2 centre, Vec2 size) {
    const float x = RenderScene::kWidth / 2.0f + (centre.x - size.x / 2) / 2;
    const float y = RenderScene::kHeight / 2.0f - (centre.y + size.y / 2) / 2;
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(size.x / 2), static_cast<int>(size.y / 2)};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.width, b.x + b.width) - x, std::max(a.y + a.height, b.y + b.height) - y};
}

PixelRect Grown(const PixelRect& r, int by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

bool Holds(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

std::string Describe(const PixelRect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " + std::to_string(r.x) + "," + std::to_string(r.y);
}

// The first pixel where two pictures' colours differ, if any (the window
// keeps no alpha).
std::optional<std::string> FirstDifference(const Texture2D& a, const Texture2D& b) {
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) {
                return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p.r) + " " +
                       std::to_string(p.g) + " " + std::to_string(p.b) + " vs " + std::to_string(q.r) + " " +
                       std::to_string(q.g) + " " + std::to_string(q.b);
            }
        }
    }
    return std::nullopt;
}

constexpr Vec2 kBoxAt{0, 300}, kBoxSize{200, 100};
constexpr Vec2 kWheelAt{0, -400}, kWheelSize{600, 600};
constexpr Vec2 kLabelAt{0, 600}, kLabelSize{800, 100};
constexpr Vec2 kTurnedAt{-300, 0}, kTurnedSize{100, 100};
constexpr Vec2 kViewAt{0, -800}, kViewSize{400, 100};

// The shell's window on Xvfb (whose GL is a software rasteriser, so the
// window draws in software and keeps its picture): a backdrop, a scaled
// translucent sprite (the wheel), a box, a label, a turned picture and a
// list under a mask, run until it stands still.
class PartialScreen {
public:
    PartialScreen()
        : scene(std::make_unique<WindowDisplay>("Brindlemoor partial redraw", RenderScene::kWidth, RenderScene::kHeight)) {
        scene.AddImage("Backdrop", {0, 0}, {1080, 1920}, {20, 30, 60, 255});
        scene.AddImage("Wheel", kWheelAt, kWheelSize, {255, 255, 255, 255})->sprite = Pattern(37);
        box = scene.AddImage("Box", kBoxAt, kBoxSize, {200, 40, 10, 255});
        label = scene.AddText("Label", kLabelAt, kLabelSize, "WORD");
        turned = scene.AddImage("Turned", kTurnedAt, kTurnedSize, {255, 255, 255, 255});
        turned->sprite = Pattern(9);
        turned->Node().GetTransform().eulerAngles.z = 20;
        SceneNode* view = scene.Place("View", kViewAt, kViewSize);
        view->AddComponent<RectMask2D>();
        row = scene.AddImage("Row", {0, 0}, {300, 300}, {0, 200, 0, 255}, view);
        Settle();
    }

    // Runs frames until the window's own events (mapping, exposure) are over.
    void Settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int still = 0;
        while (still < 10 && std::chrono::steady_clock::now() < deadline) {
            const std::uint64_t shown = scene.renderer.FramesShown();
            Frame();
            still = scene.renderer.FramesShown() == shown ? still + 1 : 0;
        }
    }
    void Frame() {
        scene.te.engine().RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The same scene drawn whole, off the screen (drawing onto the screen
    // would have the next frame drawn whole).
    Texture2D WholeRedraw() {
        RenderTexture target(scene.renderer.Width(), scene.renderer.Height(), 32);
        scene.renderer.Render(&target);
        Texture2D whole(target.Width(), target.Height(), TextureFormat::RGBA32);
        RenderTexture::active = &target;
        scene.renderer.ReadActive(whole, {0, 0, whole.Width(), whole.Height()}, 0, 0);
        RenderTexture::active = nullptr;
        return whole;
    }

    RenderScene scene;
    Image* box = nullptr;
    Text* label = nullptr;
    Image* turned = nullptr;
    Image* row = nullptr;
};

class WindowFixture {
protected:
    WindowFixture() {
        if (!std::getenv("DISPLAY")) return;
        turn_.emplace();
        if (turn_->Held()) screen_.emplace();
    }
    // Null (with the case skipped) when there is no display to open a window on.
    PartialScreen* Screen() { return screen_ ? &*screen_ : nullptr; }

private:
    std::optional<test::DisplayTurn> turn_;  // the display stays this case's until the window is gone
    std::optional<PartialScreen> screen_;
};

struct Change {
    const char* name;
    std::function<void(PartialScreen&)> apply;
    PixelRect within;  // what may be drawn again: the pixels the change may touch
    PixelRect holds;   // what must be drawn again
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class APartialRedraw : public WindowFixture, public ::testing::TestWithParam<Change> {};

TEST_P(APartialRedraw, DrawsOnlyTheChangedPartAndLooksLikeAWholeRedraw) {
    PartialScreen* s = Screen();
    if (!s) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ASSERT_TRUE(s->scene.renderer.GetDisplay().KeepsPicture()) << "Xvfb's GL rasterises in software";
    const std::uint64_t shown = s->scene.renderer.FramesShown();
    GetParam().apply(*s);
    s->Frame();
    ASSERT_EQ(s->scene.renderer.FramesShown(), shown + 1);
    const PixelRect drawn = s->scene.renderer.LastDrawn();
    EXPECT_TRUE(Holds(drawn, GetParam().holds)) << "drew " << Describe(drawn) << ", must " << Describe(GetParam().holds);
    EXPECT_TRUE(Holds(Grown(GetParam().within, 3), drawn))
        << "drew " << Describe(drawn) << ", may " << Describe(GetParam().within);
    const Texture2D partial = s->scene.renderer.ReadScreen();
    const std::optional<std::string> difference = FirstDifference(partial, s->WholeRedraw());
    EXPECT_FALSE(difference) << "first differing pixel " << *difference;
}

const PixelRect kBox = Pixels(kBoxAt, kBoxSize);
const PixelRect kWheel = Pixels(kWheelAt, kWheelSize);
const PixelRect kLabel = Pixels(kLabelAt, kLabelSize);
// Turned by 20 or 30 degrees, the 50 x 50 pixel picture stays inside 72 x 72.
const PixelRect kTurned = Grown(Pixels(kTurnedAt, kTurnedSize), 11);

const PixelRect kMovedBox = Union(kBox, Pixels({kBoxAt.x + 40, kBoxAt.y}, kBoxSize));
const PixelRect kBoxOverLabel = Union(kBox, Pixels(kLabelAt, kBoxSize));
const PixelRect kBoxOnWheel = Union(kBox, Pixels({kWheelAt.x + 300, kWheelAt.y}, kBoxSize));
const PixelRect kBoxOnTurned = Union(kBox, Pixels({kTurnedAt.x + 50, kTurnedAt.y}, kBoxSize));
const PixelRect kRow = Pixels(kViewAt, {300, kViewSize.y});  // narrower than the view, taller and cut by it

const Change kPartialChanges[] = {
    {"NodeMoved", [](PartialScreen& s) { s.box->Node().Rect()->anchoredPosition.x += 40; }, kMovedBox, kMovedBox},
    // The new line of text, within the label.
    {"TextChanged", [](PartialScreen& s) { s.label->text = "WORDS"; }, kLabel, Pixels(kLabelAt, {100, 40})},
    {"NodeDestroyed", [](PartialScreen& s) { s.box->Node().Destroy(); }, kBox, kBox},
    // The label under it is drawn again, cut to what changed, as its text is not scaled.
    {"NodeMovedOverAnother", [](PartialScreen& s) { s.box->Node().Rect()->anchoredPosition = kLabelAt; },
     kBoxOverLabel, kBoxOverLabel},
    // A scaled sprite is drawn from a copy at its drawn size, which cuts
    // exactly: only the box's old and new places are drawn again.
    {"NodeMovedOntoAScaledSprite",
     [](PartialScreen& s) { s.box->Node().Rect()->anchoredPosition = {kWheelAt.x + 300, kWheelAt.y}; }, kBoxOnWheel,
     kBoxOnWheel},
    // A turned picture cut in two might be rasterised differently: it is drawn again whole.
    {"NodeMovedOntoATurnedPicture",
     [](PartialScreen& s) { s.box->Node().Rect()->anchoredPosition = {kTurnedAt.x + 50, kTurnedAt.y}; },
     Union(kBoxOnTurned, kTurned), Union(kBoxOnTurned, Pixels(kTurnedAt, kTurnedSize))},
    {"NodeTurned", [](PartialScreen& s) { s.turned->Node().GetTransform().eulerAngles.z = 30; }, kTurned,
     Pixels(kTurnedAt, kTurnedSize)},
    {"MovedUnderAMask", [](PartialScreen& s) { s.row->Node().Rect()->anchoredPosition.y += 40; }, kRow, kRow},
};

INSTANTIATE_TEST_SUITE_P(PartialRedraw, APartialRedraw, ::testing::ValuesIn(kPartialChanges),
                         [](const ::testing::TestParamInfo<Change>& change) { return std::string(change.param.name); });

class PartialRedrawTest : public WindowFixture, public ::testing::Test {};

TEST_F(PartialRedrawTest, ATweenDrawsWhereTheBoxWasAndIsEachFrame) {
    PartialScreen* s = Screen();
    if (!s) GTEST_SKIP() << "no X display (run under xvfb-run)";
    SceneNode& node = s->box->Node();
    TweenManager::NewTween(0.5, [&node](double progress) {
        node.Rect()->anchoredPosition.x = static_cast<float>(progress * 300);
    });
    float before = node.Rect()->anchoredPosition.x;
    for (int frame = 0; frame < 5; ++frame) {
        s->Frame();
        const float now = node.Rect()->anchoredPosition.x;
        const PixelRect moved = Union(Pixels({before, kBoxAt.y}, kBoxSize), Pixels({now, kBoxAt.y}, kBoxSize));
        const PixelRect drawn = s->scene.renderer.LastDrawn();
        EXPECT_TRUE(Holds(Grown(moved, 3), drawn)) << "frame " << frame << ": drew " << Describe(drawn) << ", moved " << Describe(moved);
        const std::optional<std::string> difference = FirstDifference(s->scene.renderer.ReadScreen(), s->WholeRedraw());
        EXPECT_FALSE(difference) << "frame " << frame << ": first differing pixel " << *difference;
        before = now;
    }
}

TEST_F(PartialRedrawTest, AnExposedWindowIsDrawnWhole) {
    PartialScreen* s = Screen();
    if (!s) GTEST_SKIP() << "no X display (run under xvfb-run)";
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&event);
    const std::uint64_t shown = s->scene.renderer.FramesShown();
    s->Frame();
    EXPECT_EQ(s->scene.renderer.FramesShown(), shown + 1);
    EXPECT_EQ(s->scene.renderer.LastDrawn(), (PixelRect{0, 0, RenderScene::kWidth, RenderScene::kHeight}));
}

TEST_F(PartialRedrawTest, AResizedWindowIsDrawnWholeAtItsNewSize) {
    PartialScreen* s = Screen();
    if (!s) GTEST_SKIP() << "no X display (run under xvfb-run)";
    auto& window = static_cast<WindowDisplay&>(s->scene.renderer.GetDisplay());
    SDL_SetWindowSize(window.Window(), 500, 900);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (window.Width() != 500 && std::chrono::steady_clock::now() < deadline) s->Frame();
    s->Frame();
    ASSERT_EQ(window.Width(), 500);
    EXPECT_EQ(s->scene.renderer.LastDrawn(), (PixelRect{0, 0, 500, 900}));
    const std::optional<std::string> difference = FirstDifference(s->scene.renderer.ReadScreen(), s->WholeRedraw());
    EXPECT_FALSE(difference) << "first differing pixel " << *difference;
}

}  // namespace
}  // namespace brindle
