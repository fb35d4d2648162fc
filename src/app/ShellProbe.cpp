/*
 * Takes a fresh snapshot of the boot by asking each manager's instance in turn, so no manager has
 * to push its progress to the view. What belongs to a manager that does not exist keeps its
 * ShellState default, which lets a read happen at any stage. The script's state is looked at only
 * once the updater reports completion.
 */
#include "app/ShellProbe.h"

#include "hotfix/HotFixManager.h"
#include "launch/GameLaunch.h"
#include "launch/Loading.h"
#include "net/ConnManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scripthost/HotFixScriptManager.h"

namespace brindle {
namespace {

// While the dialog is active the message is never left empty: "retry?" stands in for a missing or
// blank text, because an empty retryMessage tells the view that no dialog is shown.
void ReadLoading(const Loading& loading, ShellState& state) {
    if (auto* slider = loading.GetChildComponent<Slider>("Loading")) state.loadingPercent = slider->Value();
    SceneNode* retry = loading.GetChild("Retry");
    if (retry && retry->ActiveInHierarchy()) {
        auto* message = loading.GetChildComponent<Text>("Retry/Message");
        state.retryMessage = message && !message->GetText().empty() ? message->GetText() : "retry?";
    }
}

void ReadScript(const HotFixManager& updater, ShellState& state) {
    HotFixScriptManager& host = HotFixScriptManager::Instance();
    if (!host.IsHotFixLoaded()) return;
    // With IsUseMainScript set, a null assembly still counts as loaded, so no load error is
    // reported for it.
    state.assemblyLoaded = host.Assembly() != nullptr || updater.IsUseMainScript;
    if (!state.assemblyLoaded) state.assemblyError = host.LoadError().empty() ? "no assembly" : host.LoadError();
    state.scriptStarted = state.assemblyLoaded && host.IsMainStart();
}

}  // namespace

ShellState ShellProbe::Read() const {
    ShellState state;
    state.localVersion = HotFixManager::Version;
    if (GameLaunch* launch = GameLaunch::Instance(); launch && launch->GetLoading()) {
        ReadLoading(*launch->GetLoading(), state);
    }
    if (HotFixManager::Config.is_object()) {
        // The server's answer counts only when it holds a "version" number; until then serverInfo
        // stays false and the view compares no versions.
        if (auto version = Json::GetInt32(HotFixManager::Config.as_object(), "version")) {
            state.serverInfo = true;
            state.onlineVersion = *version;
        }
    }
    if (ConnManager* conn = ConnManager::Instance()) {
        state.socketOpen = conn->IsConnected();
        state.socketAddress = conn->address;
    }
    if (const HotFixManager* updater = HotFixManager::Instance()) {
        state.filesDownloaded = updater->FilesDownloaded();
        HotFixManager::ByteProgress bytes = updater->Bytes();
        state.bytesDone = bytes.done;
        state.bytesTotal = bytes.total;
        state.bytesPerSecond = bytes.bytesPerSecond;
        state.secondsLeft = bytes.secondsLeft;
        state.updateDone = updater->IsComplete();
        if (state.updateDone) ReadScript(*updater, state);
    }
    return state;
}

}  // namespace brindle
