// The script API assembly from script code: scene nodes, value types, the
// key-value store, time, ciphers, scrambled files, JSON and timers.

#include <gtest/gtest.h>

#include <fstream>

#include "HostScene.h"
#include "assets/TimerManager.h"
#include "assets/UtilsTime.h"
#include "hotfix/HotFixManager.h"
#include "net/ConnManager.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle::test {
namespace {

// Checks the script API from both sides: a script method does the work and logs what it saw, then
// the test compares the log with the state of the C++ engine. Started brings the host up, and
// components the script expects, such as the timer or connection manager, are added before it.
// Work that takes time, like a timer or a request, needs the engine run on before its result can
// be checked.
constexpr const char* kMain = HotFixScriptManager::MainClass;

// Publishing comes first because Load needs a script to load, and the connection flag is set
// before Load because the host's start waits for it.
void Started(HostScene& scene) {
    scene.Publish();
    scene.connected = true;
    scene.Load();
}

TEST(ScriptApiTest, ScriptCodeFindsReadsAndChangesSceneNodes) {
    RunIsolated([] {
        HostScene scene;
        Started(scene);
        Engine& engine = scene.test.engine();
        SceneNode* root = engine.CreateNode("Root");
        root->GetTransform().position = {1, 1, 1};
        SceneNode* panel = engine.CreateNode("Panel", root);
        // Gives Root a second child. Panel has only Ok, so the logged count of 2 matches Root and
        // not Panel.
        engine.CreateNode("Extra", root);
        SceneNode* ok = engine.CreateNode("Ok", panel);
        scene.host.CallMethod(kMain, "ExploreScene");
        EXPECT_EQ(scene.Count("scene: Ok under Panel children 2"), 1);
        EXPECT_EQ(scene.Count("scene: False Panel (3, 5, 7)"), 1);
        EXPECT_EQ(scene.Count("scene: missing True True"), 1);
        // Read through the C++ pointers taken before the call, which proves that the script
        // changed these very nodes and not copies of them.
        EXPECT_FALSE(ok->ActiveSelf());
        EXPECT_EQ(ok->Name(), "Renamed");
        EXPECT_EQ(root->GetTransform().position, (Vec3{3, 5, 7}));
        EXPECT_EQ(scene.Errors(), 0);
    });
}

class ScriptApplicationTest : public ::testing::TestWithParam<bool> {};

TEST_P(ScriptApplicationTest, ScriptCodeSeesWhetherTheRunIsHeadlessAndEndsItThen) {
    const bool headless = GetParam();
    RunIsolated([headless] {
        HostScene scene;
        Started(scene);
        Application& app = scene.test.engine().App();
        // Set after the host has started, so the script has to read the flag at the time of its
        // call.
        app.isHeadless = headless;
        scene.host.CallMethod("HotFix_Project.ApplicationTests", "EndIfHeadless");
        EXPECT_EQ(scene.Count(std::string("application: headless ") + (headless ? "True" : "False")), 1);
        // Quitting is only a request on the application object, so the test keeps running and can
        // look at it.
        EXPECT_EQ(app.QuitRequested(), headless);
        EXPECT_EQ(scene.Count("Application.Quit: the script ends the run"), headless ? 1 : 0);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Run, ScriptApplicationTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names.
                             return std::string(param.param ? "Headless" : "InAWindow");
                         });

TEST(ScriptApiTest, ScriptCodeUsesPrefsTimeAndTheCipher) {
    RunIsolated([] {
        HostScene scene;
        Started(scene);
        scene.host.CallMethod(kMain, "UseServices");
        EXPECT_EQ(scene.Count("prefs: ann 7 False -1"), 1);
        // Reads the key from the C++ side to show that script and shell share one store.
        EXPECT_EQ(scene.test.engine().Prefs().GetString("script.user"), "ann");
        EXPECT_EQ(scene.Count("aes: True"), 1);
        // The same formatting as the shell's, and the two clocks agree.
        EXPECT_EQ(scene.Count("time: " + UtilsTime::FormatTime2(3725) + " 0"), 1);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

TEST(ScriptApiTest, JsonKeepsKeyOrderAndReadsScriptClasses) {
    RunIsolated([] {
        HostScene scene;
        Started(scene);
        // The untyped object keeps the order of the text and appends the added key at the end. The
        // typed one writes music before user, although the text has user first.
        scene.host.CallMethod(
            kMain, "ReadJson",
            {ScriptValue(std::string(R"({"user":"ann","music":1,"levels":[3,1]})"))});
        EXPECT_EQ(
            scene.Count(
                R"(json: user,music,levels,added {"user":"ann","music":1,"levels":[3,1],"added":5})"),
            1);
        EXPECT_EQ(scene.Count(R"(json typed: 1 ann 2 {"music":1,"user":"ann","levels":[3,1]})"), 1);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

TEST(ScriptApiTest, ScriptTimersCallBackWithTheTimeLeft) {
    RunIsolated([] {
        HostScene scene;
        scene.test.engine().CreateNode("Timers")->AddComponent<TimerManager>();
        // Gives the timer manager a frame of its own before the script is loaded.
        scene.RunFrames(1);
        Started(scene);
        scene.host.CallMethod(kMain, "AddTimer");
        EXPECT_EQ(TimerManager::Instance()->Timers().size(), 1u);
        // Long enough for the script's timer to run out; the count of 1 also rules out a second
        // final call.
        scene.test.RunFor(3.0);
        EXPECT_EQ(scene.Count("timer: 0"), 1);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

TEST(ScriptApiTest, ScriptFilesThroughTheScrambledStreamReadBackUnchanged) {
    RunIsolated([] {
        HostScene scene;
        Started(scene);
        const std::string path = (scene.test.dir().Path() / "scrambled.bin").string();
        scene.host.CallMethod(kMain, "RoundTripFile", {ScriptValue(path)});
        // The bytes include values above 7F and end in a zero, so treating them as text or
        // stopping at a zero would show.
        EXPECT_EQ(scene.Count("file: 01-02-03-FA-FB-FC-00 True"), 1);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

}  // namespace
}  // namespace brindle::test

namespace brindle::test {
namespace {

TEST(ScriptApiTest, ScriptCodeReachesTheManagers) {
    RunIsolated([] {
        HostScene scene;
        auto* conn = scene.test.engine().CreateNode("ConnManager")->AddComponent<ConnManager>();
        Started(scene);
        const auto answer = scene.test.dir().Path() / "answer.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the script asks for it.
        std::ofstream(answer) << R"({"ok":true})";
        scene.host.CallMethod(kMain, "UseManagers", {ScriptValue("file://" + answer.string())});
        EXPECT_EQ(scene.Count("updater: " + std::to_string(HotFixManager::Version) + " " +
                              HotFixManager::HotFixDir + " True False True"),
                  1);
        EXPECT_EQ(scene.Count("conn: False"), 1);
        EXPECT_EQ(conn->address, "ws://127.0.0.1:9/changed");
        // The connection is not open, so the script's message must be waiting in the queue.
        ASSERT_EQ(conn->ToBeSendMsgs().size(), 1u);
        // The request finishes in a later frame. The limit of 10 seconds turns a missing answer
        // into a failure instead of a hang.
        ASSERT_TRUE(
            scene.test.engine().RunUntil([&] { return scene.log.Contains("http: "); }, 10.0));
        EXPECT_EQ(scene.Count("http: true"), 1);
    });
}

}  // namespace
}  // namespace brindle::test
