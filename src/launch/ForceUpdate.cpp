#include "launch/ForceUpdate.h"

#include "platform/engine/SceneNode.h"

namespace brindle {

ForceUpdate* ForceUpdate::instance = nullptr;

ForceUpdate::ForceUpdate() = default;

void ForceUpdate::Init() { instance = this; }

void ForceUpdate::OpenWaiting(int) {
    if (auto* node = GetChild("Panel")) node->SetActive(true);
}

void ForceUpdate::CloseWaiting() {
    if (auto* node = GetChild("Panel")) node->SetActive(false);
}

void ForceUpdate::DownloadComplete() { isDownloadApk = true; }

void ForceUpdate::ShowWebDownload(bool isShow) {
    if (auto* node = GetChild("Panel/BtnWebDownload")) node->SetActive(isShow);
}

SceneNode* ForceUpdate::GetChild(const std::string& path) const { return go ? go->FindChild(path) : nullptr; }

}  // namespace brindle
