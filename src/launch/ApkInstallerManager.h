#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/FrameTask.h"

namespace brindle {

// Downloads the new Android package into the persistent data directory and
// hands it to the system installer through the app's activity, while the
// forced update dialog shows its waiting panel. A series makes up to ten
// attempts 0.3 seconds apart.
class ApkInstallerManager : public Component {
public:
    static constexpr const char* ApkFileName = "Brindlemoor.apk";
    static constexpr int MaxDownloadCount = 10;

    static ApkInstallerManager* instance;
    static ApkInstallerManager* Instance() { return instance; }

    // `apkURL` is the "apkURL" setting: where the new package is downloaded from.
    explicit ApkInstallerManager(std::string apkURL = "");

    void UpdateAPP();

    std::string apkURL;
    int downloadCount = 0;
    std::string LocalApkPath;
    bool isUpdate = false;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using Completion = std::function<void(bool)>;

    FrameTask downloadApk(Completion callback);
    void onDownloaded(bool isSuccess);
    void installApk(const std::string& path);
    // Replaces the file whole, or leaves the earlier one; false when it cannot be written.
    bool writeApk(const std::string& body) const;
};

}  // namespace brindle
