#pragma once

#include <string>

namespace brindle {

class SceneNode;

// The forced update dialog: owns the rest of a launch whose package is outdated.
class ForceUpdate {
public:
    static ForceUpdate* instance;
    static ForceUpdate* Instance() { return instance; }

    ForceUpdate();
    void Init();
    void OpenWaiting(int timeout);
    void CloseWaiting();
    void DownloadComplete();
    void ShowWebDownload(bool isShow);
    SceneNode* GetChild(const std::string& path) const;

private:
    SceneNode* go = nullptr;
    std::string url;
    std::string timer;
    bool isDownloadApk = false;
};

}  // namespace brindle
