#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DisplayTurn.h"
#include "FakeWebBackend.h"
#include "LaunchScreenScene.h"
#include "SdlPointer.h"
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

    // Declared first, so given up last: the next case has the display once this
    // case's window (the engine's) is gone.
    std::optional<test::DisplayTurn> turn_;
    test::TestEngine t;
    test::FakeWebBackend& web = test::FakeWebBackend::Install();
    WindowDisplay* display = nullptr;
    SceneRenderer* renderer = nullptr;
    GameLaunch* launch = nullptr;
    std::string window_;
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
    // The press and the release are each waited for: a click that had not
    // reached the scene yet would leave the dialog up whatever the scene does.
    ASSERT_EQ(Run("xdotool mousemove --window " + window_ + " 5 5 mousedown 1"), 0);
    ASSERT_TRUE(FramesUntil([] { return test::SdlPointer::Now().leftHeld; })) << "the press did not reach the window";
    EXPECT_TRUE(test::SdlPointer::Now().At(5, 5));
    ASSERT_EQ(Run("xdotool mouseup 1"), 0);
    ASSERT_TRUE(FramesUntil([] { return !test::SdlPointer::Now().leftHeld; })) << "the release did not reach the window";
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
    // Read as drawn, before the present: after it a window's back buffer is
    // undefined, and a still frame is not drawn again at all.
    std::optional<Texture2D> screen;
    renderer->AfterNextDraw([&] { screen = renderer->ReadScreen(); });
    Frames(1);
    ASSERT_TRUE(screen) << "the frame after the request was not drawn";
    // The loading screen's backdrop is not the clear colour anywhere near the middle.
    Color middle = screen->GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_NE(middle, (Color{0, 0, 0, 255}));
}

// A small window of its own, whatever it got at its opening drained, for
// events pushed into SDL's queue.
class WindowEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        turn_.emplace();
        ASSERT_TRUE(turn_->Held());
        window_.emplace("Brindlemoor events", 200, 100);
        std::vector<DisplayEvent> drained;
        window_->PollEvents(drained);
    }
    std::vector<DisplayEvent> Poll() {
        std::vector<DisplayEvent> events;
        window_->PollEvents(events);
        return events;
    }

private:
    std::optional<test::DisplayTurn> turn_;
    std::optional<WindowDisplay> window_;
};

// What SDL reports for typing becomes the window's display events: keys with
// their Shift and Ctrl, held editing keys repeated but not Escape, typed text,
// and an input method's composition (SDL's text editing events).
TEST_F(WindowEventTest, SdlTypingEventsBecomeDisplayEvents) {
    auto key = [](SDL_Keycode code, Uint16 mod, Uint8 repeat) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        SDL_PushEvent(&event);
    };
    auto typing = [](Uint32 type, const char* text) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_TEXTEDITING) SDL_strlcpy(event.edit.text, text, sizeof event.edit.text);
        else SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        SDL_PushEvent(&event);
    };
    key(SDLK_a, KMOD_LCTRL, 0);
    key(SDLK_LEFT, KMOD_LSHIFT, 0);
    key(SDLK_BACKSPACE, KMOD_NONE, 1);
    key(SDLK_ESCAPE, KMOD_NONE, 1);
    typing(SDL_TEXTEDITING, "ni");
    typing(SDL_TEXTEDITING, "");
    typing(SDL_TEXTINPUT, "你");
    const std::vector<DisplayEvent> events = Poll();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].key, KeyCode::A);
    EXPECT_TRUE(events[0].modifiers.control && !events[0].modifiers.shift);
    EXPECT_EQ(events[1].key, KeyCode::Left);
    EXPECT_TRUE(events[1].modifiers.shift && !events[1].modifiers.control);
    EXPECT_EQ(events[2].key, KeyCode::Backspace) << "a held Backspace repeats; a held Escape does not";
    EXPECT_EQ(events[3].kind, DisplayEvent::Kind::Composition);
    EXPECT_EQ(events[3].text, "ni");
    EXPECT_EQ(events[4].kind, DisplayEvent::Kind::Composition);
    EXPECT_EQ(events[4].text, "");
    EXPECT_EQ(events[5].kind, DisplayEvent::Kind::Text);
    EXPECT_EQ(events[5].text, "你");
}

// A window SDL says was uncovered, resized or lost its renderer's targets
// asks for its frame again; other window events do not.
TEST_F(WindowEventTest, UncoveredResizedOrResetWindowsAskForTheirFrameAgain) {
    auto windowEvent = [](Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
    };
    windowEvent(SDL_WINDOWEVENT_EXPOSED);
    windowEvent(SDL_WINDOWEVENT_MOVED);
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    SDL_PushEvent(&reset);
    const std::vector<DisplayEvent> events = Poll();
    ASSERT_EQ(events.size(), 3u);
    for (const DisplayEvent& event : events) EXPECT_EQ(event.kind, DisplayEvent::Kind::Exposed);
}

}  // namespace
}  // namespace brindle
