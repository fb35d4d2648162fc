#pragma once

#include <string>

#include "platform/engine/SceneNode.h"

namespace brindle {

// The loading screen: progress bar, animated loading line, retry dialog and
// connection tips. A plain object owned by the launch object.
class Loading {
public:
    static constexpr const char* TemplatePath = "Prefabs/UI/LoadingUI/LoadingUI";

    Loading();
    ~Loading();
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

    void Init();
    void ShowLoading();
    void ShowLogin();
    void SetPercent(float value);
    void ShowRetry(bool isShow);
    void ShowConnectTips(bool isShow);
    void OnDestroy();
    SceneNode* GetChild(const std::string& path) const;

    template <typename T>
    T* GetChildComponent(const std::string& path) const {
        SceneNode* child = GetChild(path);
        return child ? child->GetComponent<T>() : nullptr;
    }

    // Loads a UI template (content bundle first, else built in) and places it
    // under the scene object named `parentName`; the forced update dialog uses it too.
    static SceneNode* LoadTemplate(const std::string& templatePath, const std::string& parentName);
    // "LOADING 37.5%" for 0.375.
    static std::string PercentText(float value);

private:
    void StartLoadingLine();
    void SetActive(const std::string& path, bool active) const;

    SceneNode* go = nullptr;
    std::string timer;
    int loginCounter = 0;
};

}  // namespace brindle
