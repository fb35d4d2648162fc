#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FrameTask.h"
#include "platform/ui/UiTypes.h"
#include "ui/ScreenShotWriter.h"

namespace brindle {

class Camera;
class Texture2D;

// Captures a horizontal band, centred vertically and the full screen width,
// of what CameraScreenShot renders: to a JPEG file for sharing, or to an image
// kept in memory. The band's height is in units of the 1080-wide design.
// Captures are taken at the end of the frame, when the scene is complete;
// without a camera the band is read from the screen once the frame is drawn,
// and the image is handed over in a later frame. A file capture is encoded
// and written by a worker; its callback comes in the frame after the file is
// complete.
class ScreenShot : public Component {
public:
    using PathCallback = std::function<void(const std::string&)>;
    using TextureCallback = std::function<void(std::shared_ptr<Texture2D>)>;

    static ScreenShot* Instance() { return instance; }

    ~ScreenShot() override;

    // The band in screen pixels for a request of shotRect's height (only the height counts).
    static UiRect CaptureBand(const UiRect& shotRect, int screenWidth, int screenHeight);

    void StartShot(UiRect shotRect, PathCallback callback, std::optional<std::string> path = std::nullopt);
    void StartShotTexture(UiRect shotRect, TextureCallback callback);
    // The photo file for this extension ("." included); makes its directory.
    static std::string GetPhotoPath(const std::string& extension);
    bool SaveCurrentScreenShot();
    void Clear();

    std::optional<std::vector<std::uint8_t>> data;
    std::optional<std::string> currentSavePath;
    std::shared_ptr<Texture2D> texture;
    // Without a camera the whole scene's picture is captured.
    Camera* CameraScreenShot = nullptr;
    float RatioW = 0;
    std::string fullPath;
    static std::string directory;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // A band's image being taken: ready at once from a camera, or once the
    // renderer has drawn the frame whose screen it is read from.
    struct PendingCapture {
        std::shared_ptr<Texture2D> image;
        bool ready = false;
    };

    static ScreenShot* instance;

    UiRect RequestBand(const UiRect& shotRect);
    FrameTask ShotTask(UiRect band, PathCallback callback, std::optional<std::string> path);
    FrameTask TextureTask(UiRect band, TextureCallback callback);
    std::shared_ptr<PendingCapture> Capture(const UiRect& band);
    void ReportSave(const std::string& path, const ScreenShotWriter::Result& result);

    ScreenShotWriter writer_;
};

}  // namespace brindle
