#include "ui/ScreenShot.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"

namespace brindle {
namespace {

// A shot's place in the writer's order; a shot stopped before it took its
// result gives the place up, so the shots after it still report. The node
// stops its tasks before its components go, so the writer outlives this.
struct WriterPlace {
    ~WriterPlace() {
        if (!taken) writer.GiveUp(job);
    }
    ScreenShotWriter& writer;
    std::uint64_t job;
    bool taken = false;
};

}  // namespace

ScreenShot* ScreenShot::instance = nullptr;
std::string ScreenShot::directory;

ScreenShot::~ScreenShot() {
    if (instance == this) instance = nullptr;
}

void ScreenShot::Awake() {
    instance = this;
    fullPath = (GetEngine().App().persistentDataPath / ("screenShot" + std::string(".jpg"))).string();
}

void ScreenShot::OnDestroy() {
    if (instance == this) instance = nullptr;
}

UiRect ScreenShot::CaptureBand(const UiRect& shotRect, int screenWidth, int screenHeight) {
    float ratio = static_cast<float>(screenWidth) / Canvas::referenceWidth;
    float h = shotRect.height * ratio;
    auto height = static_cast<float>(screenHeight);
    return {0, std::max((height - h) * 0.5f, 0.0f), static_cast<float>(screenWidth), std::min(h, height)};
}

UiRect ScreenShot::RequestBand(const UiRect& shotRect) {
    RatioW = static_cast<float>(Screen::Width()) / Canvas::referenceWidth;
    return CaptureBand(shotRect, Screen::Width(), Screen::Height());
}

void ScreenShot::StartShot(UiRect shotRect, PathCallback callback, std::optional<std::string> path) {
    Node().StartTask(ShotTask(RequestBand(shotRect), std::move(callback), std::move(path)));
}

void ScreenShot::StartShotTexture(UiRect shotRect, TextureCallback callback) {
    Log::Info("StartShotTexture 截一张图片: ");
    Node().StartTask(TextureTask(RequestBand(shotRect), std::move(callback)));
}

FrameTask ScreenShot::ShotTask(UiRect band, PathCallback callback, std::optional<std::string> path) {
    std::string savePath = path ? *path : fullPath;
    currentSavePath = savePath;
    co_await EndOfFrame{};
    std::shared_ptr<PendingCapture> capture = Capture(band);
    while (!capture->ready) co_await NextFrame{};
    texture = capture->image;
    WriterPlace place{writer_, writer_.Submit(capture->image, savePath)};
    std::optional<ScreenShotWriter::Result> result;
    // Reported in a later frame than the capture's, however fast the worker.
    do {
        co_await NextFrame{};
    } while (!(result = writer_.Take(place.job)));
    place.taken = true;
    data = std::move(result->jpeg);
    Log::Info("截了一张图片: " + savePath);
    // Another shot requested meanwhile has moved the field to its own path;
    // this shot's JPEG still belongs at the path its callback is told.
    currentSavePath = savePath;
    ReportSave(savePath, *result);
    callback(savePath);
}

// The worker's save, reported as a save on this thread would be.
void ScreenShot::ReportSave(const std::string& path, const ScreenShotWriter::Result& result) {
    if (!data) {
        Log::Error("没有截图数据路径 " + path + ": " + result.failure.value_or("no JPEG"));
    } else if (result.failure) {
        Log::Error("保存失败 ex " + *result.failure);
    } else {
        Log::Info("保存本地成功");
    }
}

FrameTask ScreenShot::TextureTask(UiRect band, TextureCallback callback) {
    Log::Info("截图片:");
    co_await EndOfFrame{};
    std::shared_ptr<PendingCapture> capture = Capture(band);
    while (!capture->ready) co_await NextFrame{};
    texture = capture->image;
    Log::Info("截图片 end:");
    callback(texture);
}

// The band as 24-bit RGB. A camera renders once into a screen-sized target
// that goes right after; without one, the screen's own next frame is the
// scene's picture, so it is read back instead of being drawn a second time.
// With no renderer attached there is nothing to read: the image stays black.
std::shared_ptr<ScreenShot::PendingCapture> ScreenShot::Capture(const UiRect& band) {
    auto capture = std::make_shared<PendingCapture>();
    capture->image = std::make_shared<Texture2D>(static_cast<int>(band.width), static_cast<int>(band.height),
                                                 TextureFormat::RGB24);
    const PixelRect source{static_cast<int>(band.x), static_cast<int>(band.y), capture->image->Width(),
                           capture->image->Height()};
    SceneRenderer* renderer = SceneRenderer::Current();
    if (renderer && !CameraScreenShot) {
        renderer->AfterNextDraw([renderer, capture, source] {
            try {
                renderer->ReadScreen(*capture->image, source);
            } catch (const std::exception& error) {
                Log::Error(std::string("ScreenShot: ") + error.what());
            }
            capture->ready = true;
        });
        return capture;
    }
    if (renderer) {
        RenderTexture target(renderer->Width(), renderer->Height(), 32);
        CameraScreenShot->targetTexture = &target;
        CameraScreenShot->Render();
        RenderTexture::active = &target;
        capture->image->ReadPixels(source, 0, 0);
        CameraScreenShot->targetTexture = nullptr;
        RenderTexture::active = nullptr;
    }
    capture->ready = true;
    return capture;
}

std::string ScreenShot::GetPhotoPath(const std::string& extension) {
    std::filesystem::path dir = Engine::Current().App().persistentDataPath / "TamskSports/ScreenShot";
    std::error_code error;
    // A directory that cannot be made shows up as the save's failure.
    std::filesystem::create_directories(dir, error);
    directory = dir.string();
    return (dir / ("Tamsk_ScreenShot" + extension)).string();
}

bool ScreenShot::SaveCurrentScreenShot() {
    if (!currentSavePath) {
        Log::Error("截图路径为空");
        return false;
    }
    if (!data) {
        Log::Error("没有截图数据路径");
        return false;
    }
    if (std::optional<std::string> failure = ScreenShotWriter::WriteWhole(*currentSavePath, *data)) {
        Log::Error("保存失败 ex " + *failure);
        return false;
    }
    Log::Info("保存本地成功");
    return true;
}

void ScreenShot::Clear() {
    data.reset();
    texture.reset();
    currentSavePath.reset();
}

}  // namespace brindle
