#include "launch/Loading.h"

#include "platform/engine/SceneNode.h"

namespace brindle {

Loading::Loading() = default;

void Loading::Init() {}

void Loading::ShowLoading() {
    if (auto* node = GetChild("Loading")) node->SetActive(true);
    if (auto* node = GetChild("Login")) node->SetActive(false);
}

void Loading::ShowLogin() {
    if (auto* node = GetChild("Loading")) node->SetActive(false);
}

void Loading::SetPercent(float) {}

void Loading::ShowRetry(bool isShow) {
    if (auto* node = GetChild("Retry")) node->SetActive(isShow);
}

void Loading::ShowConnectTips(bool isShow) {
    if (auto* node = GetChild("ConnectTips")) node->SetActive(isShow);
}

void Loading::OnDestroy() {
    if (go) go->Destroy();
    go = nullptr;
}

SceneNode* Loading::GetChild(const std::string& path) const { return go ? go->FindChild(path) : nullptr; }

}  // namespace brindle
