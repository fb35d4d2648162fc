// Script code reads the update's byte progress while the host's updater
// downloads a file from nginx throttled to a known rate.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "DevServerProcess.h"
#include "HostScene.h"
#include "NginxProcess.h"
#include "hotfix/HotFixManager.h"
#include "hotfix/UtilsHash.h"
#include "platform/web/CurlWebBackend.h"
#include "scripthost/ScriptValue.h"

namespace brindle::test {
namespace {

const std::string kBig = "AssetBundles/big.bundle";
constexpr std::size_t kBigSize = 1'500'000;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Serves the live release plus one new file, so the update fetches just that file.
void PublishWithBigFile(HostScene& scene, const DevServerProcess& server) {
    JsonObject manifest = Json::Parse(ReadText(scene.ContentDir() / "manifest.txt")).as_object();
    std::string big(kBigSize, 'b');
    manifest[kBig] = UtilsHash::Get(big);
    JsonObject sizes;
    sizes[kBig] = static_cast<std::int64_t>(kBigSize);
    server.WriteFile("Release/Android/manifest.txt", Json::Serialize(manifest));
    server.WriteFile("Release/Android/filesize.txt", Json::Serialize(sizes));
    server.WriteFile("Release/Android/" + kBig, big);
}

TEST(ScriptUpdateProgressTest, ScriptCodeReadsTheBytesSpeedAndTimeLeftOfARunningUpdate) {
    if (!NginxProcess::Installed()) GTEST_SKIP() << "nginx is not installed (scripts/setup installs it)";
    RunIsolated([] {
        DevServerProcess server;
        // About 1.5 s at 1 MB/s.
        NginxProcess nginx({server.Root(), server.CaFile().parent_path(), false, "1m"});
        HostScene scene(false, nginx.HttpsUrl("/"));
        // Before the start, whose load would install a backend trusting only the system's roots.
        scene.test.engine().AddService(std::make_unique<CurlWebBackend>(server.CaFile().string()));
        scene.Start();
        PublishWithBigFile(scene, server);

        scene.host.CallMethod("HotFix_Project.ScriptTests", "Run", {ScriptValue("UpdateTests"), ScriptValue("ByteProgress")});
        HotFixManager::setURL(116, "Release", "Before");
        HotFixManager::Instance()->CheckHotFix([] {});
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (scene.Count("test done: ByteProgress") == 0 && std::chrono::steady_clock::now() < deadline) {
            scene.RunFrames(1);
        }
        EXPECT_EQ(scene.Count("test done: ByteProgress"), 1) << "the script never saw all bytes in";
        EXPECT_EQ(scene.Count("update bytes: 1500000 of 1500000"), 1);
        EXPECT_EQ(scene.Errors(), 0) << scene.ErrorWith("");
    });
}

}  // namespace
}  // namespace brindle::test
