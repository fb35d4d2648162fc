#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hotfix/ContentRepair.h"
#include "hotfix/ContentSettings.h"
#include "hotfix/FlushAhead.h"
#include "hotfix/RetryBackoff.h"
#include "hotfix/StagedFlush.h"
#include "hotfix/TransferMeter.h"
#include "hotfix/UpdatePlan.h"
#include "hotfix/UtilsManifest.h"
#include "platform/engine/Component.h"
#include "platform/engine/FrameTask.h"
#include "platform/json/Json.h"

namespace brindle {

class SignedDocument;
class StagedHasher;
class WebRequest;

// Brings the live content directory to the state of the content server's
// manifest before the script code loads: size list and manifest side by side,
// deletions at once, downloads into a staging directory (largest first, a
// bounded number in flight), verification of every staged file, then promotion
// and an atomic replace of the live manifest. Failures retry without limit but
// with a growing wait; a failure of this device's file system never clears
// the live content. Comparison, hashing and promotion run on worker threads.
class HotFixManager : public Component {
public:
    using CompleteCallback = std::function<void()>;
    using Operate = UtilsManifest::Operate;

    // The boot's loading bar, which sits above the updater: shown when the
    // first download starts, then moved per finished file. Either may be empty.
    struct LoadingBar {
        std::function<void()> show;
        std::function<void(float)> setPercent;
    };

    static HotFixManager* instance;
    static HotFixManager* Instance() { return instance; }

    static bool TEST_HOT_FIX;
    static bool ANDROID;
    static bool IOS;
    static const std::string PlatformDir;
    static const std::string FileSizeFileName;
    static const std::string ManifestFileName;
    static const std::string HotFixDir;
    static const std::string HotFixTempDir;
    static std::string HotFixResourcePath;
    static constexpr int Version = 116;
    static int OnlineVersion;
    static JsonValue Config;
    static std::string rootURL;
    static std::string fileSizeURL;
    static std::string manifestURL;
    static int failCount;
    static std::string CurHotFixPath;
    static std::string TempHotFixPath;

    // `isUseMainScript` is the scene's value, known when the object is created.
    explicit HotFixManager(bool isUseMainScript = true, int maxDownloads = 10, LoadingBar loadingBar = {},
                           ContentSettings content = {});
    ~HotFixManager() override;

    // Seconds a whole document transfer may take.
    static constexpr double kDocumentSeconds = 120;
    // The content paths below the base address of the recorded instance's settings.
    static void setURL(int version, const std::string& hotfixpath, const std::string& beforehotfixpath);
    void CheckHotFix(CompleteCallback completeCallback);

    // Files downloaded in the current round, and whether the update has
    // completed: what progress displays read instead of the log.
    // Each file counts once, however many passes and retries it took.
    int FilesDownloaded() const { return static_cast<int>(downloadedKeys.size()); }
    bool IsComplete() const { return isComplete; }
    // The live content's manifest once the update has completed (the one it
    // installed or found current), so later checks need not parse it again.
    const ManifestTable* LiveManifest() const { return isComplete ? &tempmd5s : nullptr; }

    // Once the update has completed: fetches one live file again whose bytes
    // a reader found are not the ones the live manifest names, on this object.
    // `done` gets "" once the file is whole again, else why not.
    void Refetch(const std::string& key, ContentRepair::Done done);

    // The bytes of the current pass: its files' sizes in the size list, how
    // many of them are on disk (parts kept from earlier attempts included),
    // and the speed and time left from the bytes that moved over the last
    // seconds. Zero, with no time left known, before the first pass.
    struct ByteProgress {
        std::uint64_t done = 0;
        std::uint64_t total = 0;
        double bytesPerSecond = 0;
        // None while the speed is unknown.
        std::optional<double> secondsLeft;
    };
    ByteProgress Bytes() const;

    bool IsUseMainScript = true;
    int maxDownloadNum = 10;

protected:
    void Awake() override;
    void Update() override;

private:
    using Keys = std::vector<std::string>;

    FrameTask downloadFizeSize();
    FrameTask downloadManifest();
    // Logs why a fetched document cannot be used; true when it can.
    static bool accepted(SignedDocument& fetch);
    void checkDifferentFiles();
    void planReady(UpdatePlan plan);
    void queueDownloads();
    void downloadHotFixFiles();
    FrameTask downloadFile();
    void downloadComplete();
    void verifyStagedFiles();
    void copyTempToHotFixDir();
    void promoted(const std::string& error);
    void clearAndTryAgain();
    void complete();
    void restartManifest();
    // Logs a failure of this device's file system and runs `step` again after the back-off.
    void retryLocal(const std::string& error, std::function<void()> step);
    FrameTask after(double seconds, std::function<void()> step);
    void setPercent(float value) const;
    // A file's size in the size list; none when the list does not name it.
    std::optional<std::uint64_t> listedSize(const std::string& key) const;

    // Runs `then` once every key's staged file has been hashed off the main thread.
    void awaitHashes(const Keys& keys, std::function<void()> then);
    void hashStaged(const std::string& key);
    void forgetHashes();
    void takeFinishedWork();
    // The bytes of the transfers in flight: on disk, and moved over the network.
    std::pair<std::uint64_t, std::uint64_t> bytesInFlight() const;
    // Requests whose transfer has not ended (their files may be being written after it).
    int transfersInFlight() const;
    void startBytes(std::uint64_t total);
    // `listed`: the file's size in the size list, looked up when it started.
    void fileEnded(const std::string& key, const WebRequest& request, bool success,
                   std::optional<std::uint64_t> listed);

    std::optional<std::unordered_map<std::string, std::int64_t>> fileSizes;
    std::optional<std::string> manifestContent;
    ManifestTable tempmd5s;
    UtilsManifest::Differences diffs;
    // Modify and Add keys of diffs that are safe to use as paths.
    Keys staged;
    std::deque<std::pair<std::string, Operate>> downloadList;
    int downloadTotal = 0;
    int downloadCur = 0;
    std::unordered_set<std::string> downloadedKeys;
    // How this pass's staged files reach the disk; with EachFile every
    // download is flushed as it completes.
    StagedFlush::Method flush = StagedFlush::Method::WholeFileSystem;
    // Staged files of this check that were flushed as they were downloaded.
    std::unordered_set<std::string> flushedKeys;
    // Flushes beside the downloads of a pass that flushes the whole file system.
    std::unique_ptr<FlushAhead> flushAhead;
    bool isComplete = false;
    CompleteCallback completeCallback;
    LoadingBar loadingBar;
    ContentSettings content;

    std::unordered_map<std::string, std::shared_ptr<WebRequest>> inFlight;
    // Parts kept by failed attempts, waiting for their retry.
    std::unordered_map<std::string, std::uint64_t> keptParts;
    std::uint64_t bytesTotal = 0;
    std::uint64_t bytesFinished = 0;
    std::uint64_t bytesMoved = 0;
    bool passStarted = false;
    bool downloading = false;
    TransferMeter meter;

    std::unique_ptr<StagedHasher> hasher;
    std::unordered_map<std::string, std::optional<std::string>> hashed;
    std::unordered_set<std::string> hashing;
    Keys awaitKeys;
    std::function<void()> awaitThen;
    std::future<UpdatePlan> planning;
    std::future<std::string> promoting;

    RetryBackoff fileSizeRetry{0.3, 30};
    RetryBackoff manifestRetry{0.3, 30};
    RetryBackoff fileRetry{0.5, 30};
    RetryBackoff localRetry{0.5, 30};
};

}  // namespace brindle
