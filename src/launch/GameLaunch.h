#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hotfix/HotFixManager.h"
#include "launch/LaunchSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/FrameTask.h"
#include "platform/json/Json.h"
#include "scripthost/HotFixScriptManager.h"

namespace brindle {

class ForceUpdate;
class Loading;

// The entry of the shell: boot sequence, server information document, the
// update-or-reinstall decision, and the per-frame hook for the script code.
class GameLaunch : public Component {
public:
    static GameLaunch* instance;
    static GameLaunch* Instance() { return instance; }

    // Frames, the loaded update and the open connection go on to `scriptHost`.
    GameLaunch(LaunchSettings settings, HotFixScriptManager& scriptHost);
    ~GameLaunch() override;

    void ReDownloadServerVersionInfo();
    void ShowLoading();
    void SetLoadingPercent(float value);
    void ShowConnectTips(bool isShow);
    void DestroyLoading();
    Loading* GetLoading() const { return loading.get(); }
    // The loading bar as the updater moves it: the launch object is looked up
    // on every call, so the updater may outlive it.
    static HotFixManager::LoadingBar UpdaterLoadingBar();

    bool IsIOSExamine = false;
    bool IsWechatExamine = false;
    bool IsYingYongBaoExamine = false;

    // The scene node whose active flag is the in-game log viewer's; its child
    // "Window" is the viewer's window.
    static constexpr const char* LogViewerNodeName = "LogViewer";

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    FrameTask downloadServerVersionInfo();
    // Empty when the document can be used; otherwise the error line to log.
    static std::string CheckServerInfo(const JsonValue& config);
    void HandleServerInfo(const JsonValue& config);
    void HotFixComplete();
    void SetLogViewer(bool showLog) const;

    LaunchSettings settings;
    HotFixScriptManager& scriptHost;
    std::unique_ptr<Loading> loading;
    std::unique_ptr<ForceUpdate> forceUpdate;
    int tryCount = 0;
    double timer = 0;
    std::function<void()> onConnectionOpen;
};

}  // namespace brindle
