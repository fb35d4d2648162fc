#include "hotfix/HotFixManager.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "hotfix/ContentKey.h"
#include "hotfix/ContentPromoter.h"
#include "hotfix/SignedDocument.h"
#include "hotfix/StagedHasher.h"
#include "hotfix/UtilsFile.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/web/WebRequest.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

fs::path Join(const std::string& root, const std::string& key) { return fs::path(root) / key; }

// Below this a manifest is compared within the frame: quicker than a thread,
// and a few milliseconds at most (a 2,000-file manifest is about 150 KB).
constexpr std::size_t kInlineManifestBytes = 256 * 1024;

template <class T>
bool IsReady(const std::future<T>& future) {
    return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// A document's text as the log shows it: whole up to 64 KiB, beyond that its
// start and its length, so a large manifest neither floods the log nor takes a frame to write.
std::string LogText(const std::string& text) {
    constexpr std::size_t kShown = 64 * 1024;
    if (text.size() <= kShown) return text;
    return text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Below this a cut download is fetched whole again instead of continued: a
// resume would save less than an attempt may have in flight anyway, and a
// resumable part costs a look for a kept part before the request and a
// second file (its validator) made and removed per download.
constexpr std::uint64_t kResumableBytes = 256 * 1024;

// A whole file may take this long at a slow phone connection's pace.
double FileSeconds(std::uint64_t bytes) { return HotFixManager::kDocumentSeconds + static_cast<double>(bytes) / 16384; }

}  // namespace

HotFixManager* HotFixManager::instance = nullptr;
bool HotFixManager::TEST_HOT_FIX = false;
bool HotFixManager::ANDROID = false;
bool HotFixManager::IOS = false;
const std::string HotFixManager::PlatformDir = "Android";
const std::string HotFixManager::FileSizeFileName = "filesize.txt";
const std::string HotFixManager::ManifestFileName = "manifest.txt";
const std::string HotFixManager::HotFixDir = "HotFix";
const std::string HotFixManager::HotFixTempDir = "HotFixTemp";
std::string HotFixManager::HotFixResourcePath;
int HotFixManager::OnlineVersion = 0;
JsonValue HotFixManager::Config;
std::string HotFixManager::rootURL;
std::string HotFixManager::fileSizeURL;
std::string HotFixManager::manifestURL;
int HotFixManager::failCount = 0;
std::string HotFixManager::CurHotFixPath;
std::string HotFixManager::TempHotFixPath;

HotFixManager::HotFixManager(bool isUseMainScript, int maxDownloads, LoadingBar bar, ContentSettings contentSettings)
    : IsUseMainScript(isUseMainScript),
      maxDownloadNum(maxDownloads),
      loadingBar(std::move(bar)),
      content(std::move(contentSettings)) {}

HotFixManager::~HotFixManager() {
    if (instance == this) instance = nullptr;
}

void HotFixManager::Awake() {
    instance = this;
    ANDROID = true;
    if (!IsUseMainScript) TEST_HOT_FIX = true;
    fs::path data = GetEngine().App().persistentDataPath;
    CurHotFixPath = (data / HotFixDir).string();
    TempHotFixPath = (data / HotFixTempDir).string();
    HotFixResourcePath = (data / HotFixDir / "AssetBundles").string();
    rootURL = content.baseURL + "/Release/" + PlatformDir;
    fileSizeURL = rootURL + "/" + FileSizeFileName;
    manifestURL = rootURL + "/" + ManifestFileName;
    unsigned cores = std::thread::hardware_concurrency();
    hasher = std::make_unique<StagedHasher>(std::clamp(cores, 1u, 4u));
    flushAhead = std::make_unique<FlushAhead>(
        [data] { return StagedFlush::Flush(StagedFlush::Method::WholeFileSystem, {}, data); });
}

void HotFixManager::setURL(int version, const std::string& hotfixpath, const std::string& beforehotfixpath) {
    OnlineVersion = version;
    const std::string& path = version < Version ? beforehotfixpath : hotfixpath;
    rootURL = (instance ? instance->content.baseURL : std::string()) + "/" + path + "/" + PlatformDir;
    fileSizeURL = rootURL + "/" + FileSizeFileName;
    manifestURL = rootURL + "/" + ManifestFileName;
    Log::Info("fileSizeURL:" + fileSizeURL);
    Log::Info("manifestURL:" + manifestURL);
}

void HotFixManager::CheckHotFix(CompleteCallback callback) {
    Log::Info("CheckHotFix");
    completeCallback = std::move(callback);
    // A new check supersedes the last one's completion (and its manifest).
    isComplete = false;
    flushedKeys.clear();
    Node().StartTask(downloadFizeSize());
    Node().StartTask(downloadManifest());
}

void HotFixManager::Refetch(const std::string& key, ContentRepair::Done done) {
    std::uint64_t limit = content.maxDocumentBytes;
    ContentRepair::Source source{rootURL + "/" + ContentKey::UrlPath(key), limit, FileSeconds(limit)};
    Node().StartTask(ContentRepair::Fetch(key, std::move(source), CurHotFixPath, TempHotFixPath, std::move(done)));
}

void HotFixManager::setPercent(float value) const {
    if (loadingBar.setPercent) loadingBar.setPercent(value);
}

FrameTask HotFixManager::after(double seconds, std::function<void()> step) {
    co_await WaitSeconds{seconds};
    step();
}

FrameTask HotFixManager::downloadFizeSize() {
    Log::Info("downloadFizeSize");
    SignedDocument fetch(fileSizeURL, content);
    co_await fetch.Document();
    co_await fetch.Signature();
    if (!accepted(fetch)) {
        co_await WaitSeconds{fileSizeRetry.Next()};
        Node().StartTask(downloadFizeSize());
        co_return;
    }
    fileSizeRetry.Reset();
    const std::string& text = fetch.Document().Text();
    Log::Info(LogText(text));
    std::unordered_map<std::string, std::int64_t> sizes;
    try {
        JsonValue document = Json::Parse(text);
        for (const auto& [key, value] : document.as_object()) {
            auto size = Json::AsInt64(value);
            if (!size) throw JsonError("size of " + std::string(key) + " is not a 64-bit integer");
            sizes[std::string(key)] = *size;
        }
    } catch (const std::exception&) {
        Log::Error("parse fileSizeText fail! fileSizeText:" + LogText(text));
        sizes.clear();
    }
    fileSizes = std::move(sizes);
    checkDifferentFiles();
}

FrameTask HotFixManager::downloadManifest() {
    Log::Info("downloadManifest, failCount:" + std::to_string(failCount));
    SignedDocument fetch(manifestURL, content);
    co_await fetch.Document();
    co_await fetch.Signature();
    if (!accepted(fetch)) {
        co_await WaitSeconds{manifestRetry.Next()};
        Node().StartTask(downloadManifest());
        co_return;
    }
    manifestContent = fetch.Document().TakeText();
    Log::Info(LogText(*manifestContent));
    checkDifferentFiles();
}

bool HotFixManager::accepted(SignedDocument& fetch) {
    if (fetch.Document().Result() != WebResult::Success) {
        Log::Info(fetch.Document().Error());
        return false;
    }
    std::string refusal = fetch.Refusal();
    if (!refusal.empty()) Log::Error(refusal);
    return refusal.empty();
}

void HotFixManager::forgetHashes() {
    hasher->Cancel();
    hashed.clear();
    hashing.clear();
    awaitThen = nullptr;
}

void HotFixManager::restartManifest() {
    forgetHashes();
    Node().StartTask(downloadManifest());
}

void HotFixManager::retryLocal(const std::string& error, std::function<void()> step) {
    Log::Error(error);
    Node().StartTask(after(localRetry.Next(), std::move(step)));
}

void HotFixManager::checkDifferentFiles() {
    if (!manifestContent || !fileSizes) return;
    Log::Info("checkDifferentFiles");
    forgetHashes();
    std::string text = std::move(*manifestContent);
    manifestContent.reset();
    auto launch = text.size() < kInlineManifestBytes ? std::launch::deferred : std::launch::async;
    planning = std::async(launch, &UpdatePlan::Prepare, std::move(text), fs::path(CurHotFixPath),
                          fs::path(TempHotFixPath));
    if (launch == std::launch::deferred) planReady(planning.get());
}

void HotFixManager::planReady(UpdatePlan plan) {
    switch (plan.outcome) {
        case UpdatePlan::Outcome::ManifestInvalid:
            Log::Error("parse tempManifest fail! tempManifestPath:" + Join(TempHotFixPath, ManifestFileName).string());
            Node().StartTask(after(manifestRetry.Next(), [this] { restartManifest(); }));
            return;
        case UpdatePlan::Outcome::LiveInvalid:
            clearAndTryAgain();
            return;
        case UpdatePlan::Outcome::LocalFailure:
            retryLocal(plan.error, [this] { restartManifest(); });
            return;
        case UpdatePlan::Outcome::Ready:
            break;
    }
    manifestRetry.Reset();
    Log::Info(plan.diffsText);
    Log::Info("downloadList.Clear");
    downloadList.clear();
    for (const std::string& key : plan.refused) Log::Error("refused content path outside the content root: " + key);
    tempmd5s = std::move(plan.tempmd5s);
    diffs = std::move(plan.diffs);
    staged = std::move(plan.staged);
    awaitHashes(plan.existing, [this] { queueDownloads(); });
}

void HotFixManager::queueDownloads() {
    downloadList.clear();
    // Each entry's size is looked up once: sorting 20,000 entries by look-up takes a frame.
    struct Sized {
        std::uint64_t size;
        const std::string* key;
    };
    std::vector<Sized> queue;
    std::uint64_t needed = 0;
    for (const std::string& key : staged) {
        const std::string_view* expected = tempmd5s.Find(key);
        auto it = hashed.find(key);
        bool done = expected && it != hashed.end() && it->second && *it->second == *expected;
        if (done) continue;
        queue.push_back({listedSize(key).value_or(0), &key});
        needed += queue.back().size;
    }
    std::error_code ec;
    fs::space_info space = fs::space(fs::path(TempHotFixPath).parent_path(), ec);
    if (!ec && needed > space.available) {
        // Nothing is deleted to make room: the live release stays whole until there is space.
        retryLocal("not enough free space for the update: needed " + std::to_string(needed) + " bytes, free " +
                       std::to_string(space.available) + " bytes",
                   [this] { queueDownloads(); });
        return;
    }
    // Compare the sizes themselves: a difference of two 64-bit sizes does not fit 32 bits.
    std::stable_sort(queue.begin(), queue.end(), [](const Sized& a, const Sized& b) { return a.size > b.size; });
    for (const Sized& entry : queue) downloadList.emplace_back(*entry.key, *diffs.Find(*entry.key));
    downloadTotal = static_cast<int>(downloadList.size());
    downloadCur = 0;
    startBytes(needed);
    flush = StagedFlush::ForPass(StagedFlush::For(fs::path(TempHotFixPath).parent_path()), downloadTotal);
    if (downloadTotal > 0) {
        if (loadingBar.show) loadingBar.show();
    }
    Log::Info("downloadHotFixFiles");
    downloadHotFixFiles();
}

std::optional<std::uint64_t> HotFixManager::listedSize(const std::string& key) const {
    auto it = fileSizes->find(key);
    if (it == fileSizes->end()) return std::nullopt;
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, it->second));
}

void HotFixManager::downloadHotFixFiles() {
    if (downloadTotal == 0) {
        setPercent(1);
        downloadComplete();
        return;
    }
    setPercent(static_cast<float>(downloadCur) / static_cast<float>(downloadTotal));
    downloading = true;
    int tasks = std::min(downloadTotal, maxDownloadNum);
    for (int i = 0; i < tasks; ++i) Node().StartTask(downloadFile());
}

FrameTask HotFixManager::downloadFile() {
    if (downloadCur >= downloadTotal) {
        downloadComplete();
        co_return;
    }
    if (downloadList.empty()) co_return;
    auto entry = downloadList.front();
    downloadList.pop_front();
    std::string url = rootURL + "/" + ContentKey::UrlPath(entry.first);
    Log::Info("start download:" + url);
    auto request = WebRequest::Get(url);
    // A file the size list does not name is held to the document limit.
    const std::optional<std::uint64_t> listed = listedSize(entry.first);
    std::uint64_t limit = listed.value_or(content.maxDocumentBytes);
    // Streamed to a part file that is renamed into place only once complete;
    // a cut transfer of a large file keeps its part, and the next attempt asks for the rest.
    request->SetDownloadFile(Join(TempHotFixPath, entry.first));
    request->SetResumable(limit >= kResumableBytes);
    request->SetDurable(flush == StagedFlush::Method::EachFile);
    request->SetMaxBytes(limit);
    request->SetTimeout(FileSeconds(limit));
    request->Send();
    if (request->ResumedFrom() > 0) Log::Info("resume download:" + url + " from byte " + std::to_string(request->ResumedFrom()));
    keptParts.erase(entry.first);
    inFlight[entry.first] = request;
    co_await request->Transfer();
    // The whole body arrived: the next file's transfer starts while this one
    // is still being written and flushed, so the connection does not wait for the disk.
    const bool handedOn = request->TransferSucceeded();
    if (handedOn) Node().StartTask(downloadFile());
    co_await *request;
    fileEnded(entry.first, *request, request->Result() == WebResult::Success, listed);
    if (request->Result() == WebResult::Success) {
        fileRetry.Reset();
        Log::Info("download success:" + url);
        ++downloadCur;
        downloadedKeys.insert(entry.first);
        if (request->Durable()) {
            flushedKeys.insert(entry.first);
        } else {
            flushedKeys.erase(entry.first);
        }
        setPercent(static_cast<float>(downloadCur) / static_cast<float>(downloadTotal));
        // Hashed as it was written: the file is not read again.
        hashed[entry.first] = request->Sha1();
        if (flush == StagedFlush::Method::WholeFileSystem) flushAhead->Written(request->BytesReceived());
        request.reset();
        // The successor started at the transfer's end found nothing left to
        // count on: the last file written is the one that completes the pass.
        if (downloadCur >= downloadTotal) Node().StartTask(downloadFile());
        co_return;
    }
    if (request->LocalWriteFailed()) {
        Log::Error(request->Error());
    } else {
        Log::Info(request->Error());
    }
    request.reset();
    // The file goes back at the head of the queue once its wait is over;
    // the other tasks carry on with the rest meanwhile.
    co_await WaitSeconds{fileRetry.Next()};
    downloadList.push_front(entry);
    // A file that failed only in its writing already handed its transfer on;
    // a running transfer takes the entry when it ends, unless there is room for one more.
    if (!handedOn || transfersInFlight() < maxDownloadNum) Node().StartTask(downloadFile());
}

int HotFixManager::transfersInFlight() const {
    return static_cast<int>(std::ranges::count_if(inFlight, [](const auto& entry) { return !entry.second->TransferEnded(); }));
}

void HotFixManager::startBytes(std::uint64_t total) {
    passStarted = true;
    bytesTotal = total;
    bytesFinished = 0;
    bytesMoved = 0;
    inFlight.clear();
    keptParts.clear();
    meter.Reset();
}

void HotFixManager::fileEnded(const std::string& key, const WebRequest& request, bool success,
                              std::optional<std::uint64_t> listed) {
    inFlight.erase(key);
    bytesMoved += request.BytesReceived();
    std::uint64_t onDisk = request.ResumedFrom() + request.BytesReceived();
    if (success) {
        bytesFinished += listed.value_or(onDisk);
        return;
    }
    std::error_code ec;
    std::uint64_t kept = fs::file_size(request.PartPath(), ec);
    if (!ec && kept > 0) keptParts[key] = kept;
}

std::pair<std::uint64_t, std::uint64_t> HotFixManager::bytesInFlight() const {
    std::uint64_t onDisk = 0;
    std::uint64_t moved = 0;
    for (const auto& [key, request] : inFlight) {
        onDisk += request->ResumedFrom() + request->BytesReceived();
        moved += request->BytesReceived();
    }
    for (const auto& [key, kept] : keptParts) onDisk += kept;
    return {onDisk, moved};
}

HotFixManager::ByteProgress HotFixManager::Bytes() const {
    ByteProgress progress;
    progress.total = bytesTotal;
    progress.done = bytesFinished + bytesInFlight().first;
    // A file the size list leaves out counts when done but adds nothing to the total.
    if (progress.total > 0) progress.done = std::min(progress.done, progress.total);
    std::uint64_t left = progress.total - std::min(progress.done, progress.total);
    if (!downloading) {
        if (passStarted && left == 0) progress.secondsLeft = 0.0;
        return progress;
    }
    progress.bytesPerSecond = meter.BytesPerSecond();
    progress.secondsLeft = meter.SecondsFor(left);
    return progress;
}

void HotFixManager::downloadComplete() {
    Log::Info("DownloadComplete");
    downloading = false;
    awaitHashes(staged, [this] { verifyStagedFiles(); });
}

void HotFixManager::verifyStagedFiles() {
    for (const std::string& key : staged) {
        const std::string_view* expected = tempmd5s.Find(key);
        if (!expected) {
            clearAndTryAgain();
            return;
        }
        const std::optional<std::string>& hash = hashed.at(key);
        if (!hash) {
            retryLocal("cannot read the staged file " + Join(TempHotFixPath, key).string(),
                       [this] { restartManifest(); });
            return;
        }
        if (*hash != *expected) {
            ++failCount;
            if (failCount >= 3) {
                clearAndTryAgain();
            } else {
                restartManifest();
            }
            return;
        }
    }
    copyTempToHotFixDir();
}

void HotFixManager::copyTempToHotFixDir() {
    // With nothing to move only the staging folder goes, within the frame.
    auto launch = diffs.empty() ? std::launch::deferred : std::launch::async;
    StagedFlush::Pending pending{flush, {}};
    for (const std::string& key : staged) {
        bool flushed = flush == StagedFlush::Method::EachFile && flushedKeys.contains(key);
        if (flush != StagedFlush::Method::WholeFileSystem && !flushed) pending.keys.push_back(key);
    }
    // The flushes beside the downloads end first; one that moves nothing waits for none.
    std::future<std::string> earlier;
    if (launch == std::launch::async) earlier = flushAhead->Take();
    promoting = std::async(launch, [earlier = std::move(earlier), keys = staged,
                                    staging = fs::path(TempHotFixPath), live = fs::path(CurHotFixPath),
                                    replace = !diffs.empty(), pending = std::move(pending)]() mutable {
        std::string error = earlier.valid() ? earlier.get() : "";
        return error.empty() ? ContentPromoter::Promote(keys, staging, live, replace, pending) : error;
    });
    if (launch == std::launch::deferred) promoted(promoting.get());
}

void HotFixManager::promoted(const std::string& error) {
    if (!error.empty()) {
        // The live content is left as it is: what was moved is the new
        // release's, the rest and the live manifest still the old one's.
        retryLocal("copyTempToHotFixDir fail! " + error, [this] { copyTempToHotFixDir(); });
        return;
    }
    localRetry.Reset();
    complete();
}

void HotFixManager::clearAndTryAgain() {
    Log::Info("try again!");
    failCount = 0;
    try {
        UtilsFile::ClearDirectory(CurHotFixPath);
        UtilsFile::ClearDirectory(TempHotFixPath);
    } catch (const std::exception& error) {
        Log::Error(std::string("clear content fail! ") + error.what());
    }
    restartManifest();
}

void HotFixManager::complete() {
    Log::Info("CheckFiles");
    isComplete = true;
    if (completeCallback) completeCallback();
}

void HotFixManager::hashStaged(const std::string& key) {
    if (hashed.contains(key) || !hashing.insert(key).second) return;
    hasher->Submit(key, Join(TempHotFixPath, key));
}

void HotFixManager::awaitHashes(const Keys& keys, std::function<void()> then) {
    for (const std::string& key : keys) hashStaged(key);
    awaitKeys = keys;
    awaitThen = std::move(then);
    Update();
}

void HotFixManager::takeFinishedWork() {
    for (auto& result : hasher->TakeFinished()) {
        hashing.erase(result.key);
        hashed[result.key] = std::move(result.hash);
    }
    if (IsReady(planning)) planReady(planning.get());
    if (IsReady(promoting)) promoted(promoting.get());
}

void HotFixManager::Update() {
    if (!hasher) return;
    if (downloading) meter.Sample(GetEngine().UnscaledTime(), bytesMoved + bytesInFlight().second);
    takeFinishedWork();
    if (!awaitThen) return;
    for (const std::string& key : awaitKeys) {
        if (!hashed.contains(key)) return;
    }
    auto then = std::move(awaitThen);
    awaitThen = nullptr;
    then();
}

}  // namespace brindle
