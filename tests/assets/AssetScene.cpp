/*
 * Builds and clears the surroundings that the asset tests share. The constructor sets static
 * loader settings before it creates the loader, and the destructor clears the two directories
 * again. Because these settings are static, two scenes alive at once would overwrite each other's
 * directories. Tests then place files, start a load and drive frames with RunUntil.
 */
#include "AssetScene.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "assets/BuiltInResources.h"
#include "hotfix/HotFixManager.h"

namespace brindle::test {

AssetScene::AssetScene() {
    // A flag set by an earlier test is still set here, since the destructor leaves the flags
    // alone.
    HotFixManager::ANDROID = HotFixManager::IOS = HotFixManager::TEST_HOT_FIX = false;
    HotFixManager::HotFixResourcePath = Content().string();
    std::filesystem::create_directories(Content());
    std::filesystem::create_directories(BuiltIn());
    BuiltInResources::SetDirectory(BuiltIn());
    loader = test.engine().CreateNode("LoadManager")->AddComponent<LoadManager>();
}

AssetScene::~AssetScene() {
    BuiltInResources::SetDirectory({});
    HotFixManager::HotFixResourcePath.clear();
}

std::string AssetScene::ClipPath(const std::string& clip) { return std::string(BRINDLE_TEST_CLIPS) + "/" + clip; }

void AssetScene::PlaceClip(const std::string& clip, const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(ClipPath(clip), to, std::filesystem::copy_options::overwrite_existing);
}

void AssetScene::Write(const std::filesystem::path& to, const std::string& bytes) {
    std::filesystem::create_directories(to.parent_path());
    std::ofstream(to, std::ios::binary) << bytes;
}

bool AssetScene::RunUntil(const std::function<bool()>& done) {
    // 500 frames with 10 ms pauses give the five seconds. The condition is tested before each
    // frame and once more at the end, so one with side effects runs an extra time.
    for (int frame = 0; frame < 500 && !done(); ++frame) {
        test.engine().RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

std::vector<std::string> AssetScene::Errors() const {
    std::vector<std::string> errors;
    for (const auto& line : log.Lines()) {
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    }
    return errors;
}

}  // namespace brindle::test
