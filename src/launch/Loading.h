#pragma once

#include <string>

namespace brindle {

class SceneNode;

// The loading screen: progress bar, animated loading line, retry dialog and
// connection tips. A plain object owned by the launch object.
class Loading {
public:
    Loading();
    void Init();
    void ShowLoading();
    void ShowLogin();
    void SetPercent(float value);
    void ShowRetry(bool isShow);
    void ShowConnectTips(bool isShow);
    void OnDestroy();
    SceneNode* GetChild(const std::string& path) const;

private:
    SceneNode* go = nullptr;
    std::string timer;
};

}  // namespace brindle
