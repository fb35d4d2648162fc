#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "DevServerProcess.h"
#include "TempDir.h"
#include "hotfix/HotFixManager.h"
#include "platform/engine/Engine.h"

namespace brindle::test {

// A content server on loopback serving releases made by brindle-pack, and an
// engine running the updater over HTTPS against it, with its persistent data
// in a folder that outlives one engine (so a second launch can be run).
class UpdaterHarness {
public:
    explicit UpdaterHarness(DevServerOptions options = {});
    ~UpdaterHarness();

    DevServerProcess& Server() { return server_; }
    std::filesystem::path DataDir() const { return data_.Path(); }
    std::filesystem::path Live() const { return data_.Path() / "HotFix"; }
    std::filesystem::path Staging() const { return data_.Path() / "HotFixTemp"; }
    std::string FilePath(const std::string& key) const { return "/Release/Android/" + key; }

    // Publishes these files (key to bytes) as the release "Release" with
    // brindle-pack, which refuses a release without HotFixDll/HotFix_Project.dll.
    void Publish(const std::map<std::string, std::string>& files);
    // Writes the served manifest and files directly (keys brindle-pack refuses).
    void PublishRaw(const std::map<std::string, std::string>& manifest,
                    const std::map<std::string, std::string>& files);

    // A new key pair made with brindle-pack keygen under this name; returns
    // the public key, the ContentPublicKey value.
    std::string MakeKey(const std::string& name);
    // Publish signs with the named key from now on; "" publishes unsigned.
    void SignWith(const std::string& name) { signingKey_ = name; }

    // Changes one setting for the updates started from now on.
    void Set(const std::string& key, JsonValue value);
    // Puts the data directory on a tmpfs of this size (tests run as root);
    // false when mounting is not possible here. Unmounted by the destructor.
    bool MountSmallDisk(std::uint64_t bytes);

    // From the next StartUpdate on, the engine also carries the launch object
    // with its loading screen (and no internet, so it fetches nothing itself).
    void UseLoadingScreen() { loadingScreen_ = true; }
    // The loading screen's percent text and whether its progress bar is shown.
    std::string PercentText() const;
    bool ProgressBarShown() const;

    // A fresh engine with a HotFixManager; CheckHotFix on it.
    HotFixManager& StartUpdate(int maxDownloadNum = 10);
    // Runs frames until the callback ran (true) or the time ran out.
    bool RunUntilComplete(double maxSeconds = 20);
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 20);
    int CompleteCount() const { return completeCount_; }
    void StopEngine();

    // A file's whole bytes ("" when it cannot be read).
    static std::string ReadText(const std::filesystem::path& path);

    // Empty when the live folder holds exactly the files of its manifest with
    // their hashes, and that manifest is the served one; else what differs.
    std::string LiveMismatch() const;

private:
    // Runs the built brindle-pack with these (already quoted) arguments.
    void RunPack(const std::string& arguments) const;

    DevServerProcess server_;
    TempDir source_;
    TempDir data_;
    std::filesystem::path settingsFile_;
    JsonObject settings_;
    bool mounted_ = false;
    std::unique_ptr<Engine> engine_;
    int completeCount_ = 0;
    bool loadingScreen_ = false;
    std::string signingKey_;
};

}  // namespace brindle::test
