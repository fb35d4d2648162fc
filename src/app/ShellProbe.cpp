#include "app/ShellProbe.h"

#include "hotfix/HotFixManager.h"
#include "launch/GameLaunch.h"
#include "launch/Loading.h"
#include "net/ConnManager.h"
#include "platform/ui/Slider.h"
#include "scripthost/HotFixScriptManager.h"

namespace brindle {

ShellState ShellProbe::Read() const {
    ShellState state;
    state.localVersion = HotFixManager::Version;
    if (GameLaunch* launch = GameLaunch::Instance(); launch && launch->GetLoading()) {
        Loading* loading = launch->GetLoading();
        if (auto* slider = loading->GetChildComponent<Slider>("Loading")) state.loadingPercent = slider->Value();
    }
    if (HotFixManager::Config.is_object()) {
        if (auto version = Json::GetInt32(HotFixManager::Config.as_object(), "version")) {
            state.serverInfo = true;
            state.onlineVersion = *version;
        }
    }
    state.filesDownloaded = filesDownloaded_;
    state.updateDone = updateDone_;
    if (ConnManager* conn = ConnManager::Instance()) {
        state.socketOpen = conn->IsConnected();
        state.socketAddress = conn->address;
    }
    if (updateDone_) {
        HotFixScriptManager& host = HotFixScriptManager::Instance();
        state.assemblyLoaded = host.IsHotFixLoaded();
        state.scriptStarted = host.IsMainStart();
    }
    return state;
}

void ShellProbe::Write(LogLevel, std::string_view text) {
    if (text.starts_with("download success:")) ++filesDownloaded_;
    if (text == "CheckFiles") updateDone_ = true;
}

}  // namespace brindle
