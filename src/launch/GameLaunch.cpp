#include "launch/GameLaunch.h"

#include "launch/Loading.h"

namespace brindle {

GameLaunch* GameLaunch::instance = nullptr;

GameLaunch::GameLaunch() = default;

GameLaunch::~GameLaunch() {
    if (instance == this) instance = nullptr;
}

void GameLaunch::ReDownloadServerVersionInfo() {}

void GameLaunch::ShowLoading() {
    if (loading) loading->ShowLoading();
}

void GameLaunch::SetLoadingPercent(float value) {
    if (loading) loading->SetPercent(value);
}

void GameLaunch::ShowConnectTips(bool isShow) {
    if (loading) loading->ShowConnectTips(isShow);
}

void GameLaunch::DestroyLoading() {
    if (!loading) return;
    loading->OnDestroy();
    loading.reset();
}

}  // namespace brindle
