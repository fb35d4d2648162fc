/*
 * Boots the shell: Start shows the loading screen and downloads the signed server information,
 * retrying through fresh tasks until a document passes the checks. HandleServerInfo then either
 * opens the reinstall dialog and stops there, or sets the flags, the server address and the update
 * paths and starts the update check and the connection. When the update check completes, the
 * script assembly is loaded; when the connection opens, the script host is started. From the first
 * frame on, the engine's frame calls are passed to that host.
 */
#include "launch/GameLaunch.h"

#include "hotfix/HotFixManager.h"
#include "hotfix/SignedDocument.h"
#include "launch/ForceUpdate.h"
#include "launch/Loading.h"
#include "net/ConnManager.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/web/WebRequest.h"

namespace brindle {
namespace {

// The local version as decimal text, since JSON object keys are strings: version 7 looks up "7".
// Built once, on first use.
const std::string& VersionKey() {
    static const std::string key = std::to_string(HotFixManager::Version);
    return key;
}

// A flag object's entry for this package: true only for exactly "true".
bool Flag(const JsonObject& config, const char* objectKey) {
    const JsonObject* flags = Json::GetObject(config, objectKey);
    if (!flags) return false;
    auto value = Json::GetString(*flags, VersionKey());
    return value && *value == "true";
}

// The checks the boot depends on beyond presence: a document that passes those
// but has the wrong types cannot be used either.
std::string CheckFormat(const JsonObject& config) {
    // HandleServerInfo dereferences these values without testing them, so a field it starts to
    // read that way needs its check here.
    if (!Json::GetInt32(config, "version")) return "server info: \"version\" is not an integer";
    for (const char* key : {"releasepaths", "beforepaths"}) {
        const JsonObject* paths = Json::GetObject(config, key);
        if (!paths || !Json::GetString(*paths, VersionKey())) {
            return std::string("server info: \"") + key + "\" has no text path for version " + VersionKey();
        }
    }
    for (const char* key : {"allusershowlogrealease", "allusershowlogbefore"}) {
        if (!Json::GetString(config, key)) return std::string("server info: \"") + key + "\" is not a string";
    }
    for (const char* key : {"IsIOSExamines", "IsWechatExamines", "IsYingYongBaoExamines"}) {
        const JsonObject* flags = Json::GetObject(config, key);
        if (!flags) return std::string("server info: \"") + key + "\" is not an object";
        // A missing entry is accepted, because Flag reads it as false; only an entry of another
        // type is refused.
        const JsonValue* value = Json::Find(*flags, VersionKey());
        if (value && !value->is_string()) return std::string("server info: \"") + key + "\" flag is not a string";
    }
    return "";
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

GameLaunch* GameLaunch::instance = nullptr;

// Keeps only a reference to the host, which must therefore outlive this object.
GameLaunch::GameLaunch(LaunchSettings launchSettings, HotFixScriptManager& host)
    : settings(std::move(launchSettings)), scriptHost(host) {}

GameLaunch::~GameLaunch() {
    if (instance == this) instance = nullptr;
}

void GameLaunch::Awake() {
    Node().KeepAcrossScenes();
    GetEngine().App().runInBackground = true;
    instance = this;
    TweenManager::Ensure(GetEngine());
    IsIOSExamine = false;
    IsWechatExamine = false;
    IsYingYongBaoExamine = false;
}

void GameLaunch::Start() {
    Application& app = GetEngine().App();
    app.targetFrameRate = 30;
    app.sleepTimeout = -1;  // never sleep
    loading = std::make_unique<Loading>();
    loading->Init();
    // With no network no try is spent; the player gets the retry control at once.
    if (app.internetReachability != NetworkReachability::NotReachable) {
        Node().StartTask(downloadServerVersionInfo());
    } else {
        loading->ShowRetry(true);
    }
}

void GameLaunch::ReDownloadServerVersionInfo() {
    // The count is at its limit after a failed series, so without this reset the new task would
    // stop at once.
    tryCount = 0;
    Node().StartTask(downloadServerVersionInfo());
}

FrameTask GameLaunch::downloadServerVersionInfo() {
    // Each failed try starts a new task and ends, and the count carries over between them. After
    // ten failures the eleventh task only shows the retry control: ten refused documents take
    // about 30 seconds of waiting, ten failed downloads about 3, plus the requests themselves.
    if (tryCount >= 10) {
        if (loading) loading->ShowRetry(true);
        co_return;
    }
    ++tryCount;
    Log::Info("downloadServerVersionInfo");
    std::string text;
    std::string problem;
    {
        SignedDocument fetch(settings.content.baseURL + "/Version/serverinfo.txt", settings.content);
        // Both downloads are awaited before the document's result is read, so Refusal runs with
        // the two of them finished.
        co_await fetch.Document();
        co_await fetch.Signature();
        if (fetch.Document().Result() != WebResult::Success) {
            Log::Info(fetch.Document().Error());
            co_await WaitSeconds{0.3};
            Node().StartTask(downloadServerVersionInfo());
            co_return;
        }
        // Text and verdict are copied out because the fetch ends with this block, before the
        // longer wait below.
        text = fetch.Document().Text();
        problem = fetch.Refusal();
    }
    if (!problem.empty()) {
        // Refused like a document that does not parse: the count of tries and the wait are the same.
        Log::Error(problem);
        co_await WaitSeconds{3};
        Node().StartTask(downloadServerVersionInfo());
        co_return;
    }
    Log::Info(text);
    JsonValue config;
    try {
        config = Json::Parse(text);
        problem = CheckServerInfo(config);
    } catch (const JsonError&) {
        Log::Error("parse serverInfoText fail! serverInfoText:" + text);
        // C++ does not allow co_await inside a catch handler, so the failure is only noted here
        // and the wait follows after the try block.
        problem = "config == null";
    }
    if (problem.empty()) {
        // Called outside the try block, so an error thrown while acting on the document is not
        // mistaken for a parse failure.
        HandleServerInfo(config);
        co_return;
    }
    Log::Error(problem);
    co_await WaitSeconds{3};
    Node().StartTask(downloadServerVersionInfo());
}

// Checks in stages: the kind of document, the presence of fields, the entries for this package,
// then the types. The first problem found is returned, and the order lets a newer version skip the
// type checks.
std::string GameLaunch::CheckServerInfo(const JsonValue& config) {
    if (config.is_null()) return "config == null";
    if (!config.is_object()) return "server info: the document is not a JSON object";
    const JsonObject& object = config.as_object();
    for (const char* key : {"version", "releasepaths", "beforepaths", "allusershowlogrealease",
                            "allusershowlogbefore", "IsIOSExamines"}) {
        if (!object.contains(key)) {
            return "version == null or releasepaths == null or beforepaths == null or allusershowlogrealease == "
                   "null or allusershowlogbefore == null or IsIOSExamines == null";
        }
    }
    for (const char* key : {"releasepaths", "beforepaths"}) {
        const JsonObject* paths = Json::GetObject(object, key);
        // A value that is not an object gives null here and is left for CheckFormat to report.
        if (paths && !paths->contains(VersionKey())) {
            return std::string(key) + " has no entry for the local version " + VersionKey();
        }
    }
    // A newer package is decided on the version alone: the fields only the
    // update path reads must not keep the players who must reinstall from the dialog.
    auto version = Json::GetInt32(object, "version");
    // With local version 5, a document saying 6 is accepted here, while 5 or 4 goes on to
    // CheckFormat. A version that is not an integer goes there too and is refused.
    if (version && *version > HotFixManager::Version) return "";
    return CheckFormat(object);
}

// Expects a document that CheckServerInfo has accepted; the unchecked dereferences below rely on
// it.
void GameLaunch::HandleServerInfo(const JsonValue& config) {
    HotFixManager::Config = config;
    const JsonObject& object = config.as_object();
    int onlineVersion = *Json::GetInt32(object, "version");
    int localVersion = HotFixManager::Version;
    if (localVersion < onlineVersion) {
        forceUpdate = std::make_unique<ForceUpdate>(settings.downloadPageURL, settings.storeListingURL);
        forceUpdate->Init();
        // Nothing past this point may run for an outdated package: the remaining fields may have
        // the wrong types, as their check was skipped.
        return;
    }
    std::string releasePath = *Json::GetString(*Json::GetObject(object, "releasepaths"), VersionKey());
    std::string beforePath = *Json::GetString(*Json::GetObject(object, "beforepaths"), VersionKey());
    IsIOSExamine = Flag(object, "IsIOSExamines");
    Log::Info(std::string("IsIOSExamine:") + TrueFalse(IsIOSExamine));
    IsWechatExamine = Flag(object, "IsWechatExamines");
    IsYingYongBaoExamine = Flag(object, "IsYingYongBaoExamines");
    Log::Info(std::string("IsYingYongBaoExamine:") + TrueFalse(IsYingYongBaoExamine));

    ConnManager* conn = ConnManager::Instance();
    const std::string& host = settings.remoteServerHost;
    const char* logFlag = nullptr;
    // A newer online version has already returned, so unequal means this package is ahead of the
    // published one, such as local 8 and online 7. It then uses the plain address with its own
    // port and the "before" log flag; equal versions use the encrypted address.
    if (onlineVersion != localVersion) {
        if (conn && !conn->IsUseSelectAddress) conn->address = "ws://" + host + ":10080/vuvaroroz/api/v1/websocket";
        logFlag = "allusershowlogbefore";
    } else {
        if (conn && !conn->IsUseSelectAddress) conn->address = "wss://" + host + "/vuvaroroz/api/v1/websocket";
        logFlag = "allusershowlogrealease";
    }
    bool showLog = *Json::GetString(object, logFlag) == "true";
    Log::Info("server address:" + (conn ? conn->address : std::string()));
    SetLogViewer(showLog);

    HotFixManager::setURL(onlineVersion, releasePath, beforePath);
    // The update check and the connection start side by side; this method does not hold one back
    // for the other.
    if (HotFixManager* updater = HotFixManager::Instance()) updater->CheckHotFix([this] { HotFixComplete(); });
    if (conn) {
        // The script host outlives this object, which the connection may outlive.
        if (!onConnectionOpen) onConnectionOpen = [&host = scriptHost] { host.Start(); };
        conn->Init(onConnectionOpen);
    }
}

void GameLaunch::SetLogViewer(bool showLog) const {
    SceneNode* viewer = GetEngine().Find(LogViewerNodeName);
    if (!viewer) return;
    if (showLog) {
        // The window is closed before the viewer is activated, so the viewer comes up without its
        // window open.
        if (SceneNode* window = viewer->FindChild("Window")) window->SetActive(false);
    }
    viewer->SetActive(showLog);
}

void GameLaunch::HotFixComplete() {
    if (loading) loading->ShowLogin();
    Node().StartTask(scriptHost.LoadHotFixAssembly());
}

void GameLaunch::Update() {
    Engine& engine = GetEngine();
    if (engine.GetInput().GetKeyDown(KeyCode::Escape)) {
        double now = engine.Time();
        // Two presses at most one second apart quit: 10.0 and 10.8 do, 10.0 and 11.5 do not, but
        // 11.5 then counts as the first of a new pair.
        if (now - timer <= 1.0) engine.App().Quit();
        timer = now;
    }
    scriptHost.Update();
}

void GameLaunch::FixedUpdate() { scriptHost.FixedUpdate(); }

void GameLaunch::LateUpdate() { scriptHost.LateUpdate(); }

void GameLaunch::OnDestroy() { scriptHost.OnDestroy(); }

HotFixManager::LoadingBar GameLaunch::UpdaterLoadingBar() {
    return {
        [] {
            if (instance) instance->ShowLoading();
        },
        [](float value) {
            if (instance) instance->SetLoadingPercent(value);
        },
    };
}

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
    // The screen does its own cleanup before it is freed. Afterwards the pointer is null, so later
    // calls to show, move or hide parts of it do nothing.
    loading->OnDestroy();
    loading.reset();
}

}  // namespace brindle
