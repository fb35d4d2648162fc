/*
 * Runs the package update as a chain of tasks on the component's node. UpdateAPP opens the waiting
 * panel and starts downloadApk, which starts a successor of itself after a failed request; the end
 * of the chain reports through its callback to onDownloaded. That installs the stored file or logs
 * the failure, then clears isUpdate and closes the panel. Awake must run first, since it sets the
 * path used for writing and installing.
 */
#include "launch/ApkInstallerManager.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "launch/ForceUpdate.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/native/AndroidActivity.h"
#include "platform/web/WebRequest.h"

namespace brindle {

ApkInstallerManager* ApkInstallerManager::instance = nullptr;

ApkInstallerManager::ApkInstallerManager(std::string packageURL) : apkURL(std::move(packageURL)) {}

void ApkInstallerManager::Awake() {
    instance = this;
    LocalApkPath = (GetEngine().App().persistentDataPath / ApkFileName).string();
}

void ApkInstallerManager::OnDestroy() {
    // A later instance may have taken the pointer over, so only its current holder clears it.
    if (instance == this) instance = nullptr;
}

void ApkInstallerManager::UpdateAPP() {
    if (ForceUpdate::Instance()) ForceUpdate::Instance()->OpenWaiting(60);
    // The panel is opened before this test, so a second press restarts its timeout but starts no
    // second download.
    if (isUpdate) return;
    isUpdate = true;
    Log::Info("开始静默安装。。。");
    Node().StartTask(downloadApk([this](bool isSuccess) { onDownloaded(isSuccess); }));
}

FrameTask ApkInstallerManager::downloadApk(Completion callback) {
    auto request = WebRequest::Get(apkURL);
    co_await request->Send();
    if (request->Result() != WebResult::Success) {
        ++downloadCount;
        Log::Warning(request->Error());
        co_await WaitSeconds{0.3};
        if (downloadCount < MaxDownloadCount) {
            // The retry gets the same callback and this task ends without calling it, so the chain
            // reports once.
            Node().StartTask(downloadApk(callback));
        } else {
            downloadCount = 0;
            callback(false);
        }
        co_return;
    }
    // A package that cannot be stored is a failed series, not a success to install.
    callback(writeApk(request->Text()));
}

bool ApkInstallerManager::writeApk(const std::string& body) const {
    std::filesystem::path target(LocalApkPath);
    std::filesystem::path partial = target;
    // Written beside the target, so an interrupted write leaves the earlier package untouched and
    // the rename stays within one directory.
    partial += ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        out.close();
        // Tested after close, which also catches a failure to flush the last buffered bytes.
        if (!out) {
            Log::Error("cannot write " + partial.string());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, target, error);
    if (error) {
        Log::Error("cannot replace " + target.string() + ": " + error.message());
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

void ApkInstallerManager::onDownloaded(bool isSuccess) {
    // Called after a failed download too, so the dialog's cancel button then leads to the web
    // page.
    if (ForceUpdate::Instance()) ForceUpdate::Instance()->DownloadComplete();
    if (isSuccess) {
        Log::Info("下载apk成功！");
        installApk(LocalApkPath);
    } else {
        Log::Error("下载apk失败！");
    }
    isUpdate = false;
    if (ForceUpdate::Instance()) ForceUpdate::Instance()->CloseWaiting();
}

void ApkInstallerManager::installApk(const std::string& path) {
    AndroidActivity* activity = GetEngine().FindService<AndroidActivity>();
    if (!activity) {
        Log::Error("no Android activity to install " + path);
        return;
    }
    activity->Call("InstallApk", {path});
}

}  // namespace brindle
