#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "DisplayTurn.h"
#include "FakeWebBackend.h"
#include "LaunchScreenScene.h"
#include "TestEngine.h"
#include "launch/GameLaunch.h"
#include "launch/Loading.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/WindowDisplay.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiLayout.h"

namespace brindle {
namespace {

// The shell's window on the X display, driven from outside with xdotool as a
// player would: the pointer and keys go through X and SDL to the scene.
class WindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 540, kHeight = 960;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        turn_.emplace();
        ASSERT_TRUE(turn_->Held());
        auto window = std::make_unique<WindowDisplay>("Brindlemoor test", kWidth, kHeight);
        display = window.get();
        renderer = &SceneRenderer::Attach(t.engine(), std::move(window));
        test::SetUpLaunchScreenScene(t.engine(), "Brindlemoor.apk");
        // Offline at start: the launch shows its retry dialog without fetching.
        t.engine().App().internetReachability = NetworkReachability::NotReachable;
        launch = t.engine().CreateNode("GameLaunch")->AddComponent<GameLaunch>(LaunchSettings::From(Settings::Current()),
                                                 HotFixScriptManager::Instance());
        Frames(3);
        window_ = std::to_string(display->WindowId());
        ASSERT_NE(window_, "0");
        ASSERT_EQ(Run("xdotool windowfocus --sync " + window_), 0);
    }

    void TearDown() override {
        turn_.reset();  // gives the display to the next case
    }

    static int Run(const std::string& command) { return test::DisplayTurn::Run(command); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            t.engine().RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Runs frames until done() or about five seconds of real time.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) Frames(1);
        return done();
    }

    test::TestEngine t;
    test::FakeWebBackend& web = test::FakeWebBackend::Install();
    WindowDisplay* display = nullptr;
    SceneRenderer* renderer = nullptr;
    GameLaunch* launch = nullptr;
    std::string window_;
    std::optional<test::DisplayTurn> turn_;
};

TEST_F(WindowTest, ClickingTheRetryConfirmButtonHidesTheDialogAndFetchesAgain) {
    SceneNode* retry = launch->GetLoading()->GetChild("Retry");
    ASSERT_TRUE(retry && retry->ActiveSelf());
    ASSERT_TRUE(web.Started().empty());
    auto rect = UiLayout::ScreenRect(*launch->GetLoading()->GetChild("Retry/BtnConfirm"), kWidth, kHeight);
    ASSERT_TRUE(rect);
    int x = static_cast<int>(rect->x + rect->width / 2), y = static_cast<int>(rect->y + rect->height / 2);
    ASSERT_EQ(Run("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) +
                  " click 1"),
              0);
    ASSERT_TRUE(FramesUntil([&] { return !retry->ActiveSelf(); })) << "the click did not reach the button";
    EXPECT_TRUE(FramesUntil([&] { return !web.Started().empty(); })) << "no new fetch of the server information";
}

TEST_F(WindowTest, ClickOutsideTheButtonsLeavesTheRetryDialogUp) {
    SceneNode* retry = launch->GetLoading()->GetChild("Retry");
    ASSERT_EQ(Run("xdotool mousemove --window " + window_ + " 5 5 click 1"), 0);
    Frames(30);
    EXPECT_TRUE(retry->ActiveSelf());
    EXPECT_TRUE(web.Started().empty());
}

TEST_F(WindowTest, TwoEscapePressesWithinASecondQuit) {
    t.RunFor(1.5);  // the launch counts its first press from time 0
    ASSERT_EQ(Run("xdotool key --window " + window_ + " Escape"), 0);
    ASSERT_TRUE(FramesUntil([&] { return t.engine().GetInput().GetKeyDown(KeyCode::Escape); }))
        << "the key did not reach the engine's input";
    Frames(3);
    EXPECT_FALSE(t.engine().App().QuitRequested());
    ASSERT_EQ(Run("xdotool key --window " + window_ + " Escape"), 0);
    EXPECT_TRUE(FramesUntil([&] { return t.engine().App().QuitRequested(); }));
}

TEST_F(WindowTest, EscapePressesMoreThanASecondApartDoNotQuit) {
    t.RunFor(1.5);
    ASSERT_EQ(Run("xdotool key --window " + window_ + " Escape"), 0);
    ASSERT_TRUE(FramesUntil([&] { return t.engine().GetInput().GetKeyDown(KeyCode::Escape); }));
    t.RunFor(1.5);
    ASSERT_EQ(Run("xdotool key --window " + window_ + " Escape"), 0);
    ASSERT_TRUE(FramesUntil([&] { return t.engine().GetInput().GetKeyDown(KeyCode::Escape); }));
    Frames(3);
    EXPECT_FALSE(t.engine().App().QuitRequested());
}

TEST_F(WindowTest, ClosingTheWindowAsksToQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Frames(1);
    EXPECT_TRUE(t.engine().App().QuitRequested());
}

TEST_F(WindowTest, TheWindowShowsTheLoadingScreen) {
    Frames(2);
    Texture2D screen = renderer->ReadScreen();
    // The loading screen's backdrop is not the clear colour anywhere near the middle.
    Color middle = screen.GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_NE(middle, (Color{0, 0, 0, 255}));
}

}  // namespace
}  // namespace brindle
