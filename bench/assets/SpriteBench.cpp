// GetSprite of a 1024x1024 PNG: the first call (read and decode) beside
// SDL_image's own IMG_Load of the same file, and the cached call.

#include <benchmark/benchmark.h>

#include <SDL_image.h>

#include <fstream>
#include <random>

#include "TestEngine.h"
#include "assets/LoadManager.h"
#include "hotfix/HotFixManager.h"
#include "platform/render/SdlLibraries.h"
#include "platform/render/Texture2D.h"

namespace brindle {
namespace {

// Noise over a gradient, so the file is not trivially compressible.
std::string WritePicture(const test::TempDir& dir) {
    Texture2D image(1024, 1024);
    std::mt19937 random(7);
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1024; ++x) {
            auto noise = static_cast<std::uint8_t>(random() & 15);
            image.SetPixel(x, y, {static_cast<std::uint8_t>(x / 4 + noise), static_cast<std::uint8_t>(y / 4), 128, 255});
        }
    }
    auto png = image.EncodeToPNG();
    std::string path = (dir / "picture.png").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return path;
}

// As in the shell, where the updater has set its platform flag.
struct Scene {
    Scene() { HotFixManager::ANDROID = true; }
    test::TestEngine test;
    LoadManager* loader = test.engine().CreateNode("LoadManager")->AddComponent<LoadManager>();
    std::string path = WritePicture(test.dir());
};

void BM_GetSpriteFirst(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.loader->GetSprite(scene.path, true));
    }
}
BENCHMARK(BM_GetSpriteFirst)->Unit(benchmark::kMillisecond);

void BM_ImgLoad(benchmark::State& state) {
    Scene scene;
    SdlLibraries::Init();
    for (auto _ : state) {
        SDL_Surface* surface = IMG_Load(scene.path.c_str());
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
}
BENCHMARK(BM_ImgLoad)->Unit(benchmark::kMillisecond);

void BM_GetSpriteCached(benchmark::State& state) {
    Scene scene;
    scene.loader->GetSprite(scene.path, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.loader->GetSprite(scene.path, false));
    }
}
BENCHMARK(BM_GetSpriteCached);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
