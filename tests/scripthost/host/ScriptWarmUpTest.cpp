// The JSON warm-up on its worker: run by the load on the real script API,
// reported once on the main thread before any script code runs there, and
// refused without its method.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HostScene.h"
#include "scripthost/ScriptApiAssembly.h"
#include "scripthost/ScriptWarmUp.h"

namespace brindle::test {
namespace {

constexpr const char* kWarmedUp = "script API: JSON code compiled on a worker before its first use";

std::optional<std::string> OutcomeOf(ScriptWarmUp& warmUp) {
    for (int wait = 0; wait < 1000; ++wait) {
        if (std::optional<std::string> outcome = warmUp.TakeOutcome()) return outcome;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// Script code and the worker's managed code at once could deadlock in Mono
// (a class constructor on each side waiting for the other): the script's
// Start comes after the warm-up's end.
TEST(ScriptWarmUpTest, TheLoadRunsItOnTheRealApiAndTheHostSaysSoOnceBeforeTheScriptStarts) {
    RunIsolated([] {
        HostScene scene;
        scene.Start();
        ASSERT_TRUE(scene.host.IsMainStart());
        std::vector<std::string> order;
        for (const auto& line : scene.log.Lines()) {
            if (line.text == kWarmedUp || line.text == "script: Start") order.push_back(line.text);
        }
        EXPECT_EQ(order, (std::vector<std::string>{kWarmedUp, "script: Start"}));
        scene.host.Update();
        scene.RunFrames(2);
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
        scene.Publish();
        scene.connected = true;
        scene.launch->StartTask(scene.host.LoadHotFixAssembly());
        // Frames until the assembly is in: the load then waits for the warm-up
        // it has just started, and OnDestroy waits for its worker.
        for (int frame = 0; frame < 100 && !scene.host.Assembly(); ++frame) scene.RunFrames(1);
        ASSERT_NE(scene.host.Assembly(), nullptr);
        ASSERT_FALSE(scene.host.IsHotFixLoaded());
        scene.host.OnDestroy();
        EXPECT_EQ(scene.Count(kWarmedUp), 0);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

}  // namespace
}  // namespace brindle::test
