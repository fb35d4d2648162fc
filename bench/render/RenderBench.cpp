// Rendering and read-back of a full 1080 x 1920 loading screen, a
// screenshot (its own frame, and from request to JPEG file), and the ready
// copy of a stretched, tinted sprite.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "FakeWebBackend.h"
#include "TestEngine.h"
#include "assets/TimerManager.h"
#include "launch/Loading.h"
#include "platform/log/Log.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/ReadyTextures.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Canvas.h"
#include "ui/ScreenShot.h"

namespace brindle {
namespace {

// The loading screen at 37.5% on a phone-sized headless screen.
struct LoadingScene {
    LoadingScene() {
        Log::SetConsoleEnabled(false);
        Settings::SetCurrent(Settings(JsonObject{{"ContentBaseURL", "https://127.0.0.1:8443"}}));
        test::FakeWebBackend::Install();
        Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
        Canvas::CreateRoot(t.engine(), "CanvasTop", 100);
        t.engine().CreateNode("TimerManager")->AddComponent<TimerManager>();
        loading.Init();
        loading.ShowLoading();
        loading.SetPercent(0.375f);
        t.engine().RunFrames(2);
    }

    test::TestEngine t;
    SceneRenderer& renderer = SceneRenderer::Attach(t.engine(), std::make_unique<HeadlessDisplay>(1080, 1920));
    Loading loading;
};

// The bar moves a little each frame, so every frame is drawn.
void BM_LoadingFrameRenderAndReadBack(benchmark::State& state) {
    LoadingScene scene;
    Texture2D frame(1080, 1920, TextureFormat::RGBA32);
    bool odd = false;
    for (auto _ : state) {
        scene.loading.SetPercent((odd = !odd) ? 0.376f : 0.375f);
        scene.renderer.RenderFrame();
        scene.renderer.ReadActive(frame, {0, 0, 1080, 1920}, 0, 0);
        benchmark::DoNotOptimize(frame.Pixels().data());
    }
}
BENCHMARK(BM_LoadingFrameRenderAndReadBack)->Unit(benchmark::kMillisecond);

// A frame of the loading screen standing still: recorded, found equal to the
// screen's, neither drawn nor shown.
void BM_StillLoadingFrame(benchmark::State& state) {
    LoadingScene scene;
    for (auto _ : state) scene.renderer.RenderFrame();
    state.counters["frames_shown"] = static_cast<double>(scene.renderer.FramesShown());
}
BENCHMARK(BM_StillLoadingFrame)->Unit(benchmark::kMillisecond);

// Runs frames until the shot's callback; the encoding and the write happen on
// the ScreenShot's worker meanwhile.
void RunUntilSaved(Engine& engine, const bool& saved) {
    while (!saved) engine.RunFrames(1);
}

// The frame in which StartShot of a 1000-unit band is taken: what the shot
// adds to its frame's work (the read of the band from the frame as drawn).
// The rest of the shot, until its callback, is outside the timing.
void BM_ScreenShotFrame(benchmark::State& state) {
    LoadingScene scene;
    auto* shot = scene.t.engine().CreateNode("ScreenShot")->AddComponent<ScreenShot>();
    scene.t.engine().RunFrames(1);
    for (auto _ : state) {
        bool saved = false;
        shot->StartShot({0, 0, 0, 1000}, [&](const std::string&) { saved = true; });
        scene.t.engine().RunFrames(1);
        state.PauseTiming();
        RunUntilSaved(scene.t.engine(), saved);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScreenShotFrame)->Unit(benchmark::kMillisecond);

// StartShot of a 1000-unit band until its callback: the frames, the read,
// the worker's encoding and the file written.
void BM_ScreenShotToJpegFile(benchmark::State& state) {
    LoadingScene scene;
    auto* shot = scene.t.engine().CreateNode("ScreenShot")->AddComponent<ScreenShot>();
    scene.t.engine().RunFrames(1);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bool saved = false;
        shot->StartShot({0, 0, 0, 1000}, [&](const std::string&) { saved = true; });
        RunUntilSaved(scene.t.engine(), saved);
        bytes = shot->data->size();
    }
    state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScreenShotToJpegFile)->Unit(benchmark::kMillisecond);

void BM_JpegEncodeBand(benchmark::State& state) {
    LoadingScene scene;
    Texture2D band(1080, 1000, TextureFormat::RGB24);
    scene.renderer.RenderFrame();
    band.ReadPixels({0, 460, 1080, 1000}, 0, 0);
    for (auto _ : state) benchmark::DoNotOptimize(band.EncodeToJPG().size());
}
BENCHMARK(BM_JpegEncodeBand)->Unit(benchmark::kMillisecond);

// A sprite of `from` x `from` pixels on SDL's software renderer at 1080 x 1920.
struct SoftwareSprite {
    explicit SoftwareSprite(int from)
        : screen(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(screen)),
          sprite(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, from, from)) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(from) * from);
        std::uint32_t noise = 1;
        for (std::uint32_t& p : pixels) p = noise = noise * 1664525u + 1013904223u;
        SDL_UpdateTexture(sprite, nullptr, pixels.data(), from * 4);
        SDL_SetTextureScaleMode(sprite, SDL_ScaleModeLinear);
    }
    ~SoftwareSprite() {
        SDL_DestroyTexture(sprite);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(screen);
    }
    SDL_Surface* screen;
    SDL_Renderer* renderer;
    SDL_Texture* sprite;
};

constexpr Color kGold{232, 181, 77, 255};

// A ready copy made for a sprite drawn stretched and tinted, as the demo's
// burst frames (128 -> 640) and wheel disc (256 -> 600) at 1080 x 1920: each
// iteration makes it anew, in a texture of its own.
void BM_ReadyCopyOfAStretchedTintedSprite(benchmark::State& state) {
    const int to = static_cast<int>(state.range(1));
    SoftwareSprite s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ReadyTextures ready(s.renderer);
        benchmark::DoNotOptimize(ready.For(s.sprite, 1, std::nullopt, to, to, kGold));
        SDL_RenderFlush(s.renderer);
    }
}
BENCHMARK(BM_ReadyCopyOfAStretchedTintedSprite)->Args({128, 640})->Args({256, 600})->Unit(benchmark::kMillisecond);

// An animation's frames, one every other frame, each a new stretched copy
// at one size (the burst): the copy of a frame two frames back is written over.
void BM_ReadyCopiesOfAnAnimationsFrames(benchmark::State& state) {
    const int to = static_cast<int>(state.range(1));
    SoftwareSprite s(static_cast<int>(state.range(0)));
    ReadyTextures ready(s.renderer);
    std::uint64_t frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ready.For(s.sprite, ++frame, std::nullopt, to, to, kGold));
        SDL_RenderFlush(s.renderer);
        ready.EndFrame();
        ready.EndFrame();
    }
}
BENCHMARK(BM_ReadyCopiesOfAnAnimationsFrames)->Args({128, 640})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
