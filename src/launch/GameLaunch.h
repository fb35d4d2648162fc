#pragma once

#include <memory>

#include "platform/engine/Component.h"

namespace brindle {

class Loading;

// The entry of the shell: boot sequence, server information document, the
// update-or-reinstall decision, and the per-frame hook for the script code.
class GameLaunch : public Component {
public:
    static GameLaunch* instance;
    static GameLaunch* Instance() { return instance; }

    GameLaunch();
    ~GameLaunch() override;

    void ReDownloadServerVersionInfo();
    void ShowLoading();
    void SetLoadingPercent(float value);
    void ShowConnectTips(bool isShow);
    void DestroyLoading();
    Loading* GetLoading() const { return loading.get(); }

    bool IsIOSExamine = false;
    bool IsWechatExamine = false;
    bool IsYingYongBaoExamine = false;

private:
    std::unique_ptr<Loading> loading;
};

}  // namespace brindle
