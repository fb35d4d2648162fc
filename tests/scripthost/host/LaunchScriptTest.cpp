// The loading screen's operations called from script code in the host, on a
// launch object whose loading screen is the built-in one.

#include <gtest/gtest.h>

#include "HostScene.h"
#include "assets/TimerManager.h"
#include "launch/GameLaunch.h"
#include "launch/Loading.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace brindle::test {
namespace {

TEST(ScriptGameLaunchTest, TheScriptShowsAndMovesTheLoadingScreen) {
    RunIsolated([] {
        HostScene scene;
        Engine& engine = scene.test.engine();
        Canvas::CreateRoot(engine, "CanvasUI", 0);
        engine.CreateNode("TimerManager")->AddComponent<TimerManager>();
        // Offline, the launch object shows its screen and asks for no server document.
        engine.App().internetReachability = NetworkReachability::NotReachable;
        // Frames go on to the scene's own script host.
        auto* launch = scene.launch->AddComponent<GameLaunch>(LaunchSettings::From(Settings::Current()), scene.host);
        scene.RunFrames(1);
        ASSERT_NE(launch->GetLoading(), nullptr);
        scene.Start();
        Loading& loading = *launch->GetLoading();
        EXPECT_FALSE(loading.GetChild("Loading")->ActiveSelf());
        scene.host.CallMethod("HotFix_Project.LaunchTests", "ShowProgress", {ScriptValue(0.625f)});
        EXPECT_TRUE(loading.GetChild("Loading")->ActiveSelf());
        EXPECT_FALSE(loading.GetChild("Login")->ActiveSelf());
        EXPECT_EQ(loading.GetChildComponent<Text>("Loading/TextPercent")->GetText(), "LOADING 62.5%");
        EXPECT_FLOAT_EQ(loading.GetChildComponent<Slider>("Loading")->Value(), 0.625f);
        EXPECT_TRUE(loading.GetChild("ConnectTips")->ActiveSelf());
        loading.ShowConnectTips(false);

        scene.host.CallMethod("HotFix_Project.ScriptTests", "Run",
                              {ScriptValue("LaunchTests"), ScriptValue("LoadingScreen")});
        EXPECT_EQ(launch->GetLoading(), nullptr) << "DestroyLoading from the script";
        ASSERT_TRUE(engine.RunUntil([&] { return scene.Count("test done: LoadingScreen") > 0; }, 10.0));
        EXPECT_EQ(scene.Count("launch: done"), 1);
        EXPECT_EQ(engine.Find("LoadingUI"), nullptr);
        EXPECT_EQ(scene.Errors(), 0) << scene.ErrorWith("");
    });
}

}  // namespace
}  // namespace brindle::test
