// The JSON warm-up on its worker: run by the load on the real script API,
// reported once on the main thread, and refused without its method.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "HostScene.h"
#include "scripthost/ScriptApiAssembly.h"
#include "scripthost/ScriptWarmUp.h"

namespace brindle::test {
namespace {

constexpr const char* kWarmedUp = "script API: JSON code compiled on a worker before its first use";

bool Reported(const HostScene& scene) {
    return scene.Count(kWarmedUp) > 0 || scene.log.Count(LogLevel::Warning, "JSON warm-up") > 0;
}

// Calls the host's Update (as the launch object does each frame) until it has
// reported the warm-up, or for 20 s of real time, far beyond its tens of
// milliseconds (the test engine's frames take no real time).
void RunUntilReported(HostScene& scene) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Reported(scene) && std::chrono::steady_clock::now() < deadline) {
        scene.host.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<std::string> OutcomeOf(ScriptWarmUp& warmUp) {
    for (int wait = 0; wait < 1000; ++wait) {
        if (std::optional<std::string> outcome = warmUp.TakeOutcome()) return outcome;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(ScriptWarmUpTest, TheLoadRunsItOnTheRealApiAndTheHostSaysSoOnce) {
    RunIsolated([] {
        HostScene scene;
        scene.Start();
        ASSERT_TRUE(scene.host.IsMainStart());
        RunUntilReported(scene);
        scene.host.Update();
        scene.host.Update();
        EXPECT_EQ(scene.Count(kWarmedUp), 1);
        EXPECT_EQ(scene.log.Count(LogLevel::Warning, "JSON warm-up"), 0);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

TEST(ScriptWarmUpTest, ItsCodeReadsAndWritesItsJsonOnTheWorker) {
    RunIsolated([] {
        HostScene scene;
        scene.Start();
        ScriptAssembly* api = ScriptApiAssembly::Get();
        ASSERT_NE(api, nullptr);
        ScriptWarmUp warmUp(*api);
        EXPECT_EQ(OutcomeOf(warmUp), std::optional<std::string>(""));
        // Answered once only.
        EXPECT_EQ(warmUp.TakeOutcome(), std::nullopt);
    });
}

TEST(ScriptWarmUpTest, AnAssemblyWithoutTheMethodGetsNoWorkerAndSaysWhy) {
    RunIsolated([] {
        HostScene scene;
        scene.Start();
        ASSERT_NE(scene.host.Assembly(), nullptr);
        ScriptWarmUp warmUp(*scene.host.Assembly());
        EXPECT_EQ(warmUp.TakeOutcome(),
                  std::optional<std::string>("no Brindlemoor.JsonWarmUp.Run in HotFix_Project.dll"));
        EXPECT_EQ(warmUp.TakeOutcome(), std::nullopt);
    });
}

TEST(ScriptWarmUpTest, DestroyingTheHostWhileItRunsWaitsForTheWorker) {
    RunIsolated([] {
        HostScene scene;
        scene.Start();
        // The load started it a moment ago: OnDestroy waits for it, and
        // nothing is reported for it afterwards.
        scene.host.OnDestroy();
        EXPECT_EQ(scene.Count(kWarmedUp), 0);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

}  // namespace
}  // namespace brindle::test
