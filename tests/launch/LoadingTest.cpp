/*
 * Drives the loading screen in a test engine and reads the outcome back from its nodes by path.
 * Most tests call Init on the fixture's own Loading and then check visibility and text; the last
 * lets GameLaunch create the screen and fails its web requests. Timed behaviour advances as a test
 * runs the engine, and button presses go through hit-tested taps.
 */
#include <gtest/gtest.h>

#include "LaunchScreenFixture.h"
#include "launch/GameLaunch.h"
#include "launch/Loading.h"
#include "platform/log/LogCapture.h"
#include "platform/ui/Slider.h"

namespace brindle {
namespace {

class LoadingTest : public test::LaunchScreenFixture {
protected:
    // The base fixture has already built the canvases when this is constructed, and as a derived
    // member it is destroyed before the engine.
    Loading loading;
};

TEST_F(LoadingTest, InitPlacesTheTemplateUnderCanvasUiWithItsDialogsHidden) {
    loading.Init();
    SceneNode* canvas = t.engine().Find("CanvasUI");
    ASSERT_EQ(canvas->ChildCount(), 1u);
    EXPECT_EQ(canvas->Child(0)->Name(), "LoadingUI");
    for (const char* path : {"Loading", "Loading/TextPercent", "Login", "Retry", "Retry/BtnCancel",
                             "Retry/BtnConfirm", "ConnectTips", "ConnectTips/BtnConfirm"}) {
        EXPECT_NE(loading.GetChild(path), nullptr) << path;
    }
    EXPECT_FALSE(Active(loading.GetChild("Loading")));
    EXPECT_TRUE(Active(loading.GetChild("Login")));
    EXPECT_FALSE(Active(loading.GetChild("Retry")));
    EXPECT_FALSE(Active(loading.GetChild("ConnectTips")));
    EXPECT_EQ(TextOf(loading.GetChild("Loading/TextPercent")), "LOADING 0.0%");
}

TEST_F(LoadingTest, SetPercentMovesTheBarAndWritesOneDecimal) {
    loading.Init();
    struct Case {
        float value;
        const char* text;
    };
    // The text is cut to one decimal while the slider keeps the full fraction: 0.12345 is 12.345
    // percent, shown as 12.3%.
    for (Case c : {Case{0.375f, "LOADING 37.5%"}, Case{1.0f, "LOADING 100.0%"}, Case{0.0f, "LOADING 0.0%"},
                   Case{0.12345f, "LOADING 12.3%"}}) {
        loading.SetPercent(c.value);
        EXPECT_EQ(TextOf(loading.GetChild("Loading/TextPercent")), c.text);
        EXPECT_FLOAT_EQ(loading.GetChildComponent<Slider>("Loading")->Value(), c.value);
    }
}

TEST_F(LoadingTest, ShowLoadingHidesTheLineAndShowLoginHidesOnlyTheBar) {
    loading.Init();
    loading.ShowLoading();
    EXPECT_TRUE(Active(loading.GetChild("Loading")));
    EXPECT_FALSE(Active(loading.GetChild("Login")));
    // Despite its name, ShowLogin does not bring back the Login line that ShowLoading hid.
    loading.ShowLogin();
    EXPECT_FALSE(Active(loading.GetChild("Loading")));
    EXPECT_FALSE(Active(loading.GetChild("Login")));
}

TEST_F(LoadingTest, LoadingLineGainsADotPerSecondAfterTwoSecondsOfOne) {
    loading.Init();
    std::vector<std::string> seen{TextOf(loading.GetChild("Login"))};
    t.RunFor(0.5);  // sample between the ticks: at 1.5 s, 2.5 s, ... 5.5 s
    for (int second = 1; second <= 5; ++second) {
        t.RunFor(1.0);
        seen.push_back(TextOf(loading.GetChild("Login")));
    }
    // The samples fall at 0, 1.5, 2.5, 3.5, 4.5 and 5.5 s. One dot holds for the first two, then
    // the line grows to three dots and wraps to one instead of reaching four.
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading .", "Loading .", "Loading ..", "Loading ...", "Loading .",
                                              "Loading .."}));
}

TEST_F(LoadingTest, OnDestroyStopsTheLineAndRemovesTheScreenOnceOnly) {
    loading.Init();
    loading.OnDestroy();
    EXPECT_TRUE(TimerManager::Instance()->Timers().empty());
    // GetChild must return null straight away, whereas the canvas is counted only after a frame,
    // so the node need not leave it within the call.
    EXPECT_EQ(loading.GetChild("Login"), nullptr);
    t.engine().RunFrames(1);
    EXPECT_EQ(t.engine().Find("CanvasUI")->ChildCount(), 0u);
    // The capture starts after the first OnDestroy, so only output from the second call and the
    // two seconds after it counts.
    LogCapture log;
    loading.OnDestroy();
    t.RunFor(2);
    EXPECT_TRUE(log.Lines().empty());  // no second removal attempt, nothing left ticking
}

TEST_F(LoadingTest, ConnectTipsConfirmHidesTheNotice) {
    loading.Init();
    loading.ShowConnectTips(true);
    TapNode(loading.GetChild("ConnectTips/BtnConfirm"));
    EXPECT_FALSE(Active(loading.GetChild("ConnectTips")));
}

TEST_F(LoadingTest, RetryCancelQuits) {
    loading.Init();
    loading.ShowRetry(true);
    TapNode(loading.GetChild("Retry/BtnCancel"));
    EXPECT_TRUE(t.engine().App().QuitRequested());
}

TEST_F(LoadingTest, HiddenRetryDialogTakesNoClicks) {
    loading.Init();
    // TapNode needs a screen rectangle even for a hidden button, so this tap really lands where
    // the button would be.
    TapNode(loading.GetChild("Retry/BtnCancel"));
    EXPECT_FALSE(t.engine().App().QuitRequested());
}

// The boot sequence gives up after its tries and raises the retry dialog;
// confirming hides it and runs a whole new series of fetches.
TEST_F(LoadingTest, RetryConfirmRestartsTheFetchWithItsCounterAtZero) {
    web.responder = [](const WebRequest&) { return test::FakeWebBackend::Reply::Refused(); };
    t.engine().CreateNode("GameLaunch")->AddComponent<GameLaunch>(LaunchSettings::From(Settings::Current()),
                                                 HotFixScriptManager::Instance());
    Loading* screen = nullptr;
    ASSERT_TRUE(t.engine().RunUntil(
        [&] {
            // GetLoading can be null until the screen exists, so it is asked again on each pass
            // and checked before use.
            screen = GameLaunch::Instance()->GetLoading();
            return screen && Active(screen->GetChild("Retry"));
        },
        5.0));
    std::size_t firstSeries = web.Started().size();
    // Showing a dialog that is already up must not add a second screen to the canvas.
    screen->ShowRetry(true);
    screen->ShowRetry(true);
    EXPECT_EQ(t.engine().Find("CanvasUI")->ChildCount(), 1u);
    TapNode(screen->GetChild("Retry/BtnConfirm"));
    EXPECT_FALSE(Active(screen->GetChild("Retry")));
    // This wait relies on the dialog having been hidden just above; otherwise it would end at once
    // on the old one.
    ASSERT_TRUE(t.engine().RunUntil([&] { return Active(screen->GetChild("Retry")); }, 5.0));
    // A counter that kept its old value would cut the second series short: if the first made 3
    // requests, the total must be 6.
    EXPECT_EQ(web.Started().size(), 2 * firstSeries);
}

}  // namespace
}  // namespace brindle
