/*
 * Creates the managers' nodes and hands each manager its settings and its links to the others. The
 * script host is connected first, then the canvases, the launch and update managers, the
 * connection, the asset managers and the native ones follow. Links are mostly small functions that
 * fetch the target's instance on each call and fall back to null, false or no action when it does
 * not exist. This allows a link to be made before its target is created.
 */
#include "app/ShellScene.h"

#include "app/SettingsCheck.h"
#include "app/ShellBindings.h"
#include "assets/AudioManager.h"
#include "assets/LoadManager.h"
#include "assets/TimerManager.h"
#include "hotfix/ContentCheck.h"
#include "hotfix/HotFixManager.h"
#include "native/APIManager.h"
#include "native/AdModManager.h"
#include "native/AppleIDLoginManager.h"
#include "native/ApplogManager.h"
#include "native/CallAndroid.h"
#include "native/CommonManager.h"
#include "native/DeviceIdentifierManager.h"
#include "native/RemoteNotificationManager.h"
#include "native/RewardAdManager.h"
#include "native/ShareManager.h"
#include "scripthost/HotFixScriptManager.h"
#include "launch/ApkInstallerManager.h"
#include "launch/GameLaunch.h"
#include "net/ConnManager.h"
#include "platform/engine/Engine.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Canvas.h"
#include "scripthost/HotFixScriptManager.h"
#include "ui/ScreenShot.h"
#include "ui/UiSpriteSource.h"

namespace brindle {
namespace {

// Marks the node to survive a scene change; the managers refer to each other by instance and must
// not vanish with a scene.
SceneNode* PersistentNode(Engine& engine, const char* name) {
    SceneNode* node = engine.CreateNode(name);
    node->KeepAcrossScenes();
    return node;
}

// Arguments are forwarded to the component's constructor on a node that has not been deactivated.
// A manager whose public fields must be set before it wakes needs the longer way of
// AddConnManager.
template <typename T, typename... Args>
T* AddManager(Engine& engine, const char* name, Args&&... args) {
    return PersistentNode(engine, name)->AddComponent<T>(std::forward<Args>(args)...);
}

void AddCanvases(Engine& engine) {
    PersistentNode(engine, "CanvasUI")->AddComponent<Canvas>(0);
    PersistentNode(engine, "CanvasTop")->AddComponent<Canvas>(100);
}

// The in-game log viewer's node: hidden until the server information asks for it.
void AddLogViewer(Engine& engine) {
    // The name comes from GameLaunch, so the code that looks the viewer up and the node made here
    // cannot drift apart. The "Window" child is hidden with its parent.
    SceneNode* viewer = PersistentNode(engine, GameLaunch::LogViewerNodeName);
    engine.CreateNode("Window", viewer);
    viewer->SetActive(false);
}

// The managers reach each other only through what is wired here. Each link
// looks its target up when it is used: the scene is taken down in reverse
// order of creation, so a target may already be gone.
ConnLinks ConnectionLinks(const Settings& settings) {
    ConnLinks links;
    links.settings = ConnSettings::From(settings);
    // These three let the connection ask whether the script's main has started, call a script
    // method by class and name, and pass on received text, without knowing the script host's type.
    links.scriptHost = {
        [] { return HotFixScriptManager::Instance().IsMainStart(); },
        [](const std::string& className, const std::string& methodName) {
            HotFixScriptManager::Instance().CallMethod(className, methodName);
        },
        [](const std::string& text) { HotFixScriptManager::Instance().Recieve(text); },
    };
    links.timers = {
        [](int seconds, std::function<void()> onTimeout) {
            // The callback's own argument is dropped because onTimeout takes none. Without a timer
            // manager the returned id is empty and onTimeout is not kept anywhere, so it will not
            // run.
            TimerManager* timers = TimerManager::Instance();
            return timers ? timers->Add(seconds, [onTimeout](int) { onTimeout(); }, seconds, true) : std::string();
        },
        [](const std::string& id) {
            if (TimerManager* timers = TimerManager::Instance()) timers->Remove(id);
        },
    };
    links.showConnectTips = [] {
        if (GameLaunch* launch = GameLaunch::Instance()) launch->ShowConnectTips(true);
    };
    // The launch object lives for the whole run.
    links.retryOwner = []() -> SceneNode* {
        // Null when there is no launch object, so a user of this link has to test the node first.
        GameLaunch* launch = GameLaunch::Instance();
        return launch ? &launch->Node() : nullptr;
    };
    return links;
}

void ConnectScriptHost(Engine& engine) {
    // The functions are matched by position: connection state, use of the main script, content
    // check, refetch. The first two have the same shape, so swapping them would still compile.
    HotFixScriptManager::Instance().Connect({
        [] {
            const ConnManager* conn = ConnManager::Instance();
            return conn && conn->IsConnected();
        },
        [] {
            const HotFixManager* updater = HotFixManager::Instance();
            return updater && updater->IsUseMainScript;
        },
        [check = ContentCheck(engine.App().persistentDataPath / "HotFix",
                              [] {
                                  // A function is handed over instead of the manifest because
                                  // Build connects the script host before the HotFixManager is
                                  // added. Asking late also means that a manifest replaced by an
                                  // update is the one that gets returned.
                                  const HotFixManager* updater = HotFixManager::Instance();
                                  return updater ? updater->LiveManifest() : nullptr;
                              })](
            const std::string& key, std::span<const std::uint8_t> bytes) { return check.Mismatch(key, bytes); },
        [](const std::string& key, const HotFixScriptManager::Links::Done& done) {
            HotFixManager* updater = HotFixManager::Instance();
            // The callback is still called when there is no updater, with a text naming the key,
            // so that the requester gets an answer instead of waiting for one.
            if (!updater) return done("no updater to fetch " + key + " again with");
            updater->Refetch(key, done);
        },
    });
}

// The connection chooses its address from addressType when it wakes, so the
// scene's values go in while its object is still inactive.
void AddConnManager(Engine& engine, const Settings& settings) {
    SceneNode* node = PersistentNode(engine, "ConnManager");
    node->SetActive(false);
    auto* conn = node->AddComponent<ConnManager>(ConnectionLinks(settings));
    conn->addressType = static_cast<int>(settings.Int("addressType"));
    // A missing "address" becomes an empty text here, while addressType has no fallback at this
    // call.
    conn->address = settings.StringOr("address", "");
    conn->IsUseSelectAddress = SettingsCheck::UseSelectAddress(settings);
    // Has to stay the last step: activation is what lets the component wake, and the fields set
    // above are read then.
    node->SetActive(true);
}

// Native answers reach the script's entry class through the script host.
MainEntry ScriptMain() {
    // The class is fixed to MainClass, so a native manager names only the method and its
    // arguments. The function captures nothing, and each manager that needs it gets a separate
    // one.
    return [](const std::string& method, const std::vector<ScriptValue>& args) {
        HotFixScriptManager::Instance().CallMethod(HotFixScriptManager::MainClass, method, args);
    };
}

// The native managers, in the scene's order; CallAndroid finds the activity
// when it wakes and the others call it only from Start on.
void AddNativeManagers(Engine& engine, const Settings& settings) {
    // The ad service is looked up once, at this moment, and not on each use, so it has to be
    // registered with the engine before Build is called.
    AddManager<RewardAdManager>(engine, "RewardAdManager", engine.FindService<AdSdk>(), AdSettings::From(settings));
    AddManager<AdModManager>(engine, "AdModManager", ScriptMain());
    AddManager<APIManager>(engine, "APIManager", ScriptMain(), settings.String("appId"), settings.String("appSecret"));
    AddManager<AppleIDLoginManager>(engine, "AppleIDLoginManager", ScriptMain());
    AddManager<ShareManager>(engine, "ShareManager", ScriptMain());
    AddManager<CommonManager>(engine, "CommonManager");
    AddManager<DeviceIdentifierManager>(engine, "DeviceIdentifierManager", ScriptMain());
    AddManager<RemoteNotificationManager>(engine, "RemoteNotificationManager");
    AddManager<ApplogManager>(engine, "ApplogManager");
    AddManager<CallAndroid>(engine, "CallAndroid");
}

}  // namespace

void ShellScene::Build(Engine& engine, const Settings& settings) {
    ShellBindings::Register();
    // Comes before GameLaunch, which receives the same script host below and would otherwise be
    // given one without its links.
    ConnectScriptHost(engine);
    AddCanvases(engine);
    AddLogViewer(engine);
    AddManager<GameLaunch>(engine, "GameLaunch", LaunchSettings::From(settings), HotFixScriptManager::Instance());
    AddManager<HotFixManager>(engine, "HotFixManager", settings.Bool("IsUseMainScript"),
                              static_cast<int>(settings.Int("maxDownloadNum")), GameLaunch::UpdaterLoadingBar(),
                              ContentSettings::From(settings));
    AddConnManager(engine, settings);
    AddManager<TimerManager>(engine, "TimerManager");
    AddManager<LoadManager>(engine, "LoadManager");
    // Frame animations load their pictures through the asset loader.
    UiSpriteSource::Install(engine, [](const std::string& path) {
        // The loader is fetched for each picture and not captured, since this function stays
        // installed and may be called when the LoadManager is gone; the caller then gets null.
        LoadManager* loader = LoadManager::Instance();
        return loader ? loader->GetSprite(path, false) : nullptr;
    });
    AddManager<AudioManager>(engine, "AudioManager");
    AddNativeManagers(engine, settings);
    AddManager<ScreenShot>(engine, "ScreenShot");
    // Without an "apkURL" in the settings the installer is still created, with an empty address.
    AddManager<ApkInstallerManager>(engine, "ApkInstallerManager", settings.StringOr("apkURL", ""));
}

}  // namespace brindle
