#include "ui/ScreenShot.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
    texture = Capture(band);
    data = texture->EncodeToJPG();
    Log::Info("截了一张图片: " + savePath);
    // Another shot requested in the same frame has moved the field to its own
    // path; this shot's JPEG still belongs at the path its callback is told.
    currentSavePath = savePath;
    SaveCurrentScreenShot();
    callback(savePath);
}

FrameTask ScreenShot::TextureTask(UiRect band, TextureCallback callback) {
    Log::Info("截图片:");
    co_await EndOfFrame{};
    texture = Capture(band);
    Log::Info("截图片 end:");
    callback(texture);
}

// Renders the camera once into a screen-sized target and copies the band out
// as 24-bit RGB. With no renderer attached there is nothing to read: the
// image stays black.
std::shared_ptr<Texture2D> ScreenShot::Capture(const UiRect& band) {
    auto image = std::make_shared<Texture2D>(static_cast<int>(band.width), static_cast<int>(band.height),
                                             TextureFormat::RGB24);
    SceneRenderer* renderer = SceneRenderer::Current();
    if (!renderer) return image;
    RenderTexture target(renderer->Width(), renderer->Height(), 32);
    if (CameraScreenShot) {
        CameraScreenShot->targetTexture = &target;
        CameraScreenShot->Render();
    } else {
        renderer->Render(&target);
    }
    RenderTexture::active = &target;
    image->ReadPixels({static_cast<int>(band.x), static_cast<int>(band.y), image->Width(), image->Height()}, 0, 0);
    if (CameraScreenShot) CameraScreenShot->targetTexture = nullptr;
    RenderTexture::active = nullptr;
    return image;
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
    std::FILE* file = std::fopen(currentSavePath->c_str(), "wb");
    bool written = file && std::fwrite(data->data(), 1, data->size(), file) == data->size();
    int failure = errno;
    if (file && std::fclose(file) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (!written) {
        Log::Error("保存失败 ex " + std::string("cannot write ") + *currentSavePath + ": " + std::strerror(failure));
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
