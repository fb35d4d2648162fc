#include "hotfix/HotFixManager.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "hotfix/ContentKey.h"
#include "hotfix/StagedHasher.h"
#include "hotfix/UtilsFile.h"
#include "hotfix/UtilsHash.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/web/WebRequest.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

fs::path Join(const std::string& root, const std::string& key) { return fs::path(root) / key; }

bool IsStaged(UtilsManifest::Operate operate) {
    return operate == UtilsManifest::Operate::Modify || operate == UtilsManifest::Operate::Add;
}

// The staged manifest becomes the live one in one rename (same file system),
// after its bytes are on disk: a kill leaves the old or the new manifest.
void ReplaceManifest(const fs::path& staged, const fs::path& live) {
    fs::create_directories(live.parent_path());
    if (std::FILE* file = std::fopen(staged.c_str(), "rb+")) {
        std::fflush(file);
        ::fsync(fileno(file));
        std::fclose(file);
    }
    fs::rename(staged, live);
}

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

HotFixManager::HotFixManager(bool isUseMainScript, int maxDownloads, LoadingBar bar)
    : IsUseMainScript(isUseMainScript), maxDownloadNum(maxDownloads), loadingBar(std::move(bar)) {}

HotFixManager::~HotFixManager() {
    if (instance == this) instance = nullptr;
}

std::string HotFixManager::ContentBaseURL() {
    std::string base = Settings::Current().StringOr("ContentBaseURL", "");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

void HotFixManager::Awake() {
    instance = this;
    ANDROID = true;
    if (!IsUseMainScript) TEST_HOT_FIX = true;
    fs::path data = GetEngine().App().persistentDataPath;
    CurHotFixPath = (data / HotFixDir).string();
    TempHotFixPath = (data / HotFixTempDir).string();
    HotFixResourcePath = (data / HotFixDir / "AssetBundles").string();
    rootURL = ContentBaseURL() + "/Release/" + PlatformDir;
    fileSizeURL = rootURL + "/" + FileSizeFileName;
    manifestURL = rootURL + "/" + ManifestFileName;
    unsigned cores = std::thread::hardware_concurrency();
    hasher = std::make_unique<StagedHasher>(std::clamp(cores, 1u, 4u));
}

void HotFixManager::setURL(int version, const std::string& hotfixpath, const std::string& beforehotfixpath) {
    OnlineVersion = version;
    const std::string& path = version < Version ? beforehotfixpath : hotfixpath;
    rootURL = ContentBaseURL() + "/" + path + "/" + PlatformDir;
    fileSizeURL = rootURL + "/" + FileSizeFileName;
    manifestURL = rootURL + "/" + ManifestFileName;
    Log::Info("fileSizeURL:" + fileSizeURL);
    Log::Info("manifestURL:" + manifestURL);
}

void HotFixManager::CheckHotFix(CompleteCallback callback) {
    Log::Info("CheckHotFix");
    completeCallback = std::move(callback);
    Node().StartTask(downloadFizeSize());
    Node().StartTask(downloadManifest());
}

void HotFixManager::setPercent(float value) const {
    if (loadingBar.setPercent) loadingBar.setPercent(value);
}

FrameTask HotFixManager::downloadFizeSize() {
    Log::Info("downloadFizeSize");
    auto request = WebRequest::Get(fileSizeURL);
    co_await request->Send();
    if (request->Result() != WebResult::Success) {
        Log::Info(request->Error());
        co_await WaitSeconds{0.3};
        Node().StartTask(downloadFizeSize());
        co_return;
    }
    Log::Info(request->Text());
    std::unordered_map<std::string, std::int64_t> sizes;
    try {
        JsonValue document = Json::Parse(request->Text());
        for (const auto& [key, value] : document.as_object()) {
            auto size = Json::AsInt64(value);
            if (!size) throw JsonError("size of " + std::string(key) + " is not a 64-bit integer");
            sizes[std::string(key)] = *size;
        }
    } catch (const std::exception&) {
        Log::Error("parse fileSizeText fail! fileSizeText:" + request->Text());
        sizes.clear();
    }
    fileSizes = std::move(sizes);
    checkDifferentFiles();
}

FrameTask HotFixManager::downloadManifest() {
    Log::Info("downloadManifest, failCount:" + std::to_string(failCount));
    auto request = WebRequest::Get(manifestURL);
    co_await request->Send();
    if (request->Result() != WebResult::Success) {
        Log::Info(request->Error());
        co_await WaitSeconds{0.3};
        Node().StartTask(downloadManifest());
        co_return;
    }
    manifestContent = request->Text();
    Log::Info(request->Text());
    checkDifferentFiles();
}

void HotFixManager::restartManifest() {
    hasher->Cancel();
    hashed.clear();
    hashing.clear();
    awaitThen = nullptr;
    Node().StartTask(downloadManifest());
}

void HotFixManager::checkDifferentFiles() {
    if (!manifestContent || !fileSizes) return;
    Log::Info("checkDifferentFiles");
    fs::path tempManifest = Join(TempHotFixPath, ManifestFileName);
    try {
        UtilsFile::CreateFile(tempManifest, *manifestContent);
        tempmd5s = UtilsManifest::ReadManifest(tempManifest);
    } catch (const std::exception&) {
        Log::Error("parse tempManifest fail! tempManifestPath:" + tempManifest.string());
        restartManifest();
        return;
    }
    try {
        diffs = UtilsManifest::ManifestManifestDifferences(Join(CurHotFixPath, ManifestFileName), tempManifest,
                                                           {ManifestFileName, FileSizeFileName});
    } catch (const std::exception&) {
        clearAndTryAgain();
        return;
    }
    Log::Info(Json::Serialize(diffs.ToJson()));
    Log::Info("downloadList.Clear");
    downloadList.clear();
    hasher->Cancel();
    hashed.clear();
    hashing.clear();
    Keys existing;
    for (const auto& [key, operate] : diffs) {
        if (!ContentKey::IsSafe(key)) {
            Log::Error("refused content path outside the content root: " + key);
        } else if (operate == Operate::Delete) {
            applyDelete(key);
        } else if (fs::exists(Join(TempHotFixPath, key))) {
            existing.push_back(key);
        }
    }
    awaitHashes(existing, [this] { queueDownloads(); });
}

void HotFixManager::applyDelete(const std::string& key) {
    fs::path root = fs::path(CurHotFixPath).lexically_normal();
    fs::path file = Join(CurHotFixPath, key).lexically_normal();
    std::error_code ec;
    fs::remove(file, ec);
    for (fs::path dir = file.parent_path(); dir != root && dir.native().starts_with(root.native());
         dir = dir.parent_path()) {
        if (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec)) break;
        fs::remove(dir, ec);
    }
}

void HotFixManager::queueDownloads() {
    for (const auto& [key, operate] : diffs) {
        if (!IsStaged(operate) || !ContentKey::IsSafe(key)) continue;
        const JsonValue* expected = Json::Find(tempmd5s, key);
        auto it = hashed.find(key);
        bool staged = expected && expected->is_string() && it != hashed.end() && it->second &&
                      *it->second == expected->as_string();
        if (!staged) downloadList.emplace_back(key, operate);
    }
    auto size = [this](const std::string& key) {
        auto it = fileSizes->find(key);
        return it == fileSizes->end() ? std::int64_t{0} : it->second;
    };
    // Compare the sizes themselves: a difference of two 64-bit sizes does not fit 32 bits.
    std::stable_sort(downloadList.begin(), downloadList.end(),
                     [&](const auto& a, const auto& b) { return size(a.first) > size(b.first); });
    downloadTotal = static_cast<int>(downloadList.size());
    downloadCur = 0;
    if (downloadTotal > 0) {
        if (loadingBar.show) loadingBar.show();
    }
    Log::Info("downloadHotFixFiles");
    downloadHotFixFiles();
}

void HotFixManager::downloadHotFixFiles() {
    if (downloadTotal == 0) {
        setPercent(1);
        downloadComplete();
        return;
    }
    setPercent(static_cast<float>(downloadCur) / static_cast<float>(downloadTotal));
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
    std::string urlPath = entry.first;
    std::replace(urlPath.begin(), urlPath.end(), '\\', '/');
    std::string url = rootURL + "/" + urlPath;
    Log::Info("start download:" + url);
    auto request = WebRequest::Get(url);
    // Streamed to a part file that is renamed into place only once complete.
    request->SetDownloadFile(Join(TempHotFixPath, entry.first));
    co_await request->Send();
    if (request->Result() == WebResult::Success) {
        Log::Info("download success:" + url);
        ++downloadCur;
        setPercent(static_cast<float>(downloadCur) / static_cast<float>(downloadTotal));
        request.reset();
        hashed.erase(entry.first);
        hashStaged(entry.first);
    } else {
        Log::Info(request->Error());
        downloadList.push_front(entry);
    }
    Node().StartTask(downloadFile());
}

void HotFixManager::downloadComplete() {
    Log::Info("DownloadComplete");
    awaitHashes(stagedKeys(), [this] { verifyStagedFiles(); });
}

void HotFixManager::verifyStagedFiles() {
    for (const std::string& key : stagedKeys()) {
        const JsonValue* expected = Json::Find(tempmd5s, key);
        auto it = hashed.find(key);
        if (!expected || !expected->is_string() || it == hashed.end() || !it->second) {
            // No expected hash, or the staged file could not be read.
            clearAndTryAgain();
            return;
        }
        if (*it->second != expected->as_string()) {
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
    try {
        for (const std::string& key : stagedKeys()) {
            UtilsFile::CopyFile(Join(TempHotFixPath, key), Join(CurHotFixPath, key));
        }
        ReplaceManifest(Join(TempHotFixPath, ManifestFileName), Join(CurHotFixPath, ManifestFileName));
        UtilsFile::DeleteDirectory(TempHotFixPath);
    } catch (const std::exception& error) {
        Log::Error(std::string("copyTempToHotFixDir fail! ") + error.what());
        clearAndTryAgain();
        return;
    }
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

HotFixManager::Keys HotFixManager::stagedKeys() const {
    Keys keys;
    for (const auto& [key, operate] : diffs) {
        if (IsStaged(operate) && ContentKey::IsSafe(key)) keys.push_back(key);
    }
    return keys;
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

void HotFixManager::Update() {
    if (!hasher) return;
    for (auto& result : hasher->TakeFinished()) {
        hashing.erase(result.key);
        hashed[result.key] = std::move(result.hash);
    }
    if (!awaitThen) return;
    for (const std::string& key : awaitKeys) {
        if (!hashed.contains(key)) return;
    }
    auto then = std::move(awaitThen);
    awaitThen = nullptr;
    then();
}

}  // namespace brindle
