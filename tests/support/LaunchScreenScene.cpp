/*
 * Prepares the surroundings that launch screens need in a test: current settings with loopback
 * URLs, two root canvases and a node carrying a TimerManager, the last three created on the engine
 * passed in.
 */
#include "LaunchScreenScene.h"

#include <string>
#include <utility>

#include "assets/TimerManager.h"
#include "platform/engine/Engine.h"
#include "platform/json/Json.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Canvas.h"

namespace brindle::test {

void SetUpLaunchScreenScene(Engine& engine, std::string_view apkName) {
    JsonObject settings;
    settings["ContentBaseURL"] = "https://127.0.0.1:8443";
    settings["DownloadPageURL"] = "https://127.0.0.1:8443/download";
    settings["StoreListingURL"] = "https://127.0.0.1:8443/store";
    // apkName is appended unchanged, so "app.apk" gives a URL ending in /Downloads/app.apk.
    settings["apkURL"] = "https://127.0.0.1:8443/Downloads/" + std::string(apkName);
    Settings::SetCurrent(Settings(std::move(settings)));
    Canvas::CreateRoot(engine, "CanvasUI", 0);
    Canvas::CreateRoot(engine, "CanvasTop", 100);
    engine.CreateNode("TimerManager")->AddComponent<TimerManager>();
}

}  // namespace brindle::test
