/*
 * Publishes test releases to a local server and runs the updater against them. Publish hands the
 * files to brindle-pack, which writes into the server's root folder; StartUpdate then builds an
 * engine that downloads from there into the data folder. The settings are shared by both sides:
 * the constructor writes them to a file for the packer and makes them current for the updater.
 * Options such as Set, SignWith and MountSmallDisk take effect only in later steps, so call them
 * first. RunUntil needs an engine, so StartUpdate must come before it.
 */
#include "UpdaterHarness.h"

#include <sys/mount.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "assets/TimerManager.h"
#include "hotfix/UtilsManifest.h"
#include "launch/GameLaunch.h"
#include "launch/Loading.h"
#include "platform/engine/SystemClock.h"
#include "platform/json/Json.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/web/CurlWebBackend.h"

namespace brindle::test {
namespace {

// Keys such as HotFixDll/HotFix_Project.dll contain folders, which have to exist before the stream
// can create the file.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Single quotes make the shell take spaces and dollar signs in a path literally.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

}  // namespace

std::string UpdaterHarness::ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // For a file that could not be opened this inserts nothing, so the result is an empty string,
    // not an error.
    text << in.rdbuf();
    return text.str();
}

UpdaterHarness::UpdaterHarness(DevServerOptions options) : server_(std::move(options)) {
    JsonObject& settings = settings_;
    // The address is known only once the server exists, which is why server_ is set up in the
    // initialiser list.
    settings["ContentBaseURL"] = server_.HttpsUrl("/");
    settings["RemoteServerHost"] = "127.0.0.1";
    settings["KeyText"] = "testKeyText#42";
    settings["orNums"] = JsonArray{90, 165, 60};
    settings["addNums"] = JsonArray{17, 201, 88, 7, 133};
    settingsFile_ = source_.Path() / "settings.json";
    WriteText(settingsFile_, Json::Serialize(settings));
    Settings::SetCurrent(Settings(settings));
    // The counter is static and would otherwise carry failures over from an earlier test in the
    // same process.
    HotFixManager::failCount = 0;
}

UpdaterHarness::~UpdaterHarness() {
    // The engine has to go first, while its data folder is still mounted. The unmount then happens
    // here because data_ is destroyed only after this body; MNT_DETACH lets it succeed even if
    // something still holds the folder.
    StopEngine();
    if (mounted_) ::umount2(data_.Path().c_str(), MNT_DETACH);
}

void UpdaterHarness::Set(const std::string& key, JsonValue value) {
    // Changes the settings in memory only. The file brindle-pack reads stays as the constructor
    // wrote it, and an update that is already running keeps the content settings it was given.
    settings_[key] = std::move(value);
    Settings::SetCurrent(Settings(settings_));
}

bool UpdaterHarness::MountSmallDisk(std::uint64_t bytes) {
    std::string options = "size=" + std::to_string(bytes);
    // A mount hides what the folder held before, so this belongs ahead of the first StartUpdate.
    // The stored result also tells the destructor whether there is anything to unmount.
    mounted_ = ::mount("tmpfs", data_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    return mounted_;
}

void UpdaterHarness::RunPack(const std::string& arguments) const {
    const char* build = std::getenv("BRINDLE_BUILD_DIR");
    if (!build) throw std::runtime_error("BRINDLE_BUILD_DIR is not set; run the tests through ctest");
    std::string command =
        Quote((std::filesystem::path(build) / "tools/pack/brindle-pack").string()) + " " + arguments + " >/dev/null";
    // Only standard output is discarded above, so the tool's own error messages still appear in
    // the test output.
    if (std::system(command.c_str()) != 0) throw std::runtime_error("brindle-pack failed: " + command);
}

std::string UpdaterHarness::MakeKey(const std::string& name) {
    std::filesystem::path key = source_.Path() / name;
    RunPack("keygen --out " + Quote(key.string()));
    std::string text = ReadText(key.string() + ".pub");
    // Returns the first line without its newline; if there is no newline, find gives npos and the
    // whole text is returned.
    return text.substr(0, text.find('\n'));
}

void UpdaterHarness::Publish(const std::map<std::string, std::string>& files) {
    std::filesystem::path source = source_.Path() / "content";
    // Clears the previous release's input, so a file left out of this call does not slip into the
    // new release.
    std::filesystem::remove_all(source);
    std::filesystem::create_directories(source);
    for (const auto& [key, bytes] : files) WriteText(source / key, bytes);
    std::string sign = signingKey_.empty() ? "" : " --sign " + Quote((source_.Path() / signingKey_).string());
    // Version 116 and the path Release must agree with the setURL call in StartUpdate, or the
    // updater would look elsewhere.
    RunPack("publish --settings " + Quote(settingsFile_.string()) + " --source " + Quote(source.string()) + " --out " +
            Quote(server_.Root().string()) + " --path Release --version 116 --release 116=Release --before 116=Release" +
            sign);
}

// Hashes are taken as given and not computed, so a test can serve a manifest that does not match
// its files. Files served earlier stay in place, and no signature is written.
void UpdaterHarness::PublishRaw(const std::map<std::string, std::string>& manifest,
                                const std::map<std::string, std::string>& files) {
    JsonObject object;
    for (const auto& [key, hash] : manifest) object[key] = hash;
    server_.WriteFile("Release/Android/manifest.txt", Json::Serialize(object));
    server_.WriteFile("Release/Android/filesize.txt", "{}");
    for (const auto& [path, bytes] : files) server_.WriteFile("Release/Android/" + path, bytes);
}

HotFixManager& UpdaterHarness::StartUpdate(int maxDownloadNum) {
    // Stopping the old engine before the count is cleared keeps its callback from counting towards
    // the new run. The data folder is kept, so a second call behaves like a second launch.
    StopEngine();
    completeCount_ = 0;
    engine_ = std::make_unique<Engine>(std::make_unique<SystemClock>());
    engine_->App().persistentDataPath = data_.Path();
    engine_->App().targetFrameRate = 60;
    // The server's own CA file lets HTTPS to loopback be verified. Tests can change the stall time
    // and HTTP/2 through Set.
    engine_->AddService(std::make_unique<CurlWebBackend>(
        server_.CaFile().string(), Settings::Current().IntOr("WebStallSeconds", CurlWebBackend::kStallSeconds),
        Settings::Current().BoolOr("WebHttp2", true)));
    if (loadingScreen_) {
        Canvas::CreateRoot(*engine_, "CanvasUI", 0);
        engine_->CreateNode("TimerManager")->AddComponent<TimerManager>();
        // Has to be set before the launch object is created, or that object could begin fetching
        // by itself.
        engine_->App().internetReachability = NetworkReachability::NotReachable;
        engine_->CreateNode("GameLaunch")->AddComponent<GameLaunch>(LaunchSettings::From(Settings::Current()),
                                                 HotFixScriptManager::Instance());
        // Gives the launch object one frame before its loading bar is requested for the updater
        // below.
        engine_->RunFrames(1);
    }
    auto* manager = engine_->CreateNode("HotFixManager")
                        ->AddComponent<HotFixManager>(false, maxDownloadNum, GameLaunch::UpdaterLoadingBar(),
                                                      ContentSettings::From(Settings::Current()));
    // The address must be in place before CheckHotFix starts the update.
    HotFixManager::setURL(116, "Release", "Before");
    manager->CheckHotFix([this] { ++completeCount_; });
    return *manager;
}

bool UpdaterHarness::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    return engine_->RunUntil(done, maxSeconds);
}

bool UpdaterHarness::RunUntilComplete(double maxSeconds) {
    // Returns at once if the callback has already run, since StartUpdate alone resets the count.
    return RunUntil([this] { return completeCount_ > 0; }, maxSeconds);
}

void UpdaterHarness::StopEngine() { engine_.reset(); }

std::string UpdaterHarness::PercentText() const {
    // Without UseLoadingScreen there may be no launch object, so each step of the chain is checked
    // and a marker text is returned in place of the percentage.
    Loading* loading = GameLaunch::Instance() ? GameLaunch::Instance()->GetLoading() : nullptr;
    Text* text = loading ? loading->GetChildComponent<Text>("Loading/TextPercent") : nullptr;
    return text ? text->GetText() : "<no loading screen>";
}

bool UpdaterHarness::ProgressBarShown() const {
    Loading* loading = GameLaunch::Instance() ? GameLaunch::Instance()->GetLoading() : nullptr;
    SceneNode* bar = loading ? loading->GetChild("Loading") : nullptr;
    return bar && bar->ActiveSelf();
}

std::string UpdaterHarness::LiveMismatch() const {
    std::filesystem::path manifest = Live() / "manifest.txt";
    // Compares the manifests byte for byte first. The folder check below uses the live manifest,
    // so a complete but outdated release would pass it.
    if (ReadText(manifest) != ReadText(server_.Root() / "Release/Android/manifest.txt")) {
        return "live manifest differs from the served one";
    }
    // The manifest lies in the folder being checked but does not list itself, so it is excluded by
    // name.
    auto diffs = UtilsManifest::DirectoryManifestDifferences(Live(), manifest, Live(), {"manifest.txt"});
    return diffs.empty() ? "" : Json::Serialize(diffs.ToJson());
}

}  // namespace brindle::test
