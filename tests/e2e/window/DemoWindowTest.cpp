#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "DevServerProcess.h"
#include "DisplayTurn.h"
#include "ShellProcess.h"
#include "TempDir.h"
#include "WordGame.h"
#include "platform/json/Json.h"
#include "platform/settings/Settings.h"

namespace brindle::test {
namespace {

constexpr double kPatience = 30;

// The demo in a window on the X display, played by a person's pointer: each
// click goes through X and SDL into the shell's scene. The window is 540 x 960
// and the screens are laid out on 1080 x 1920, so one pixel is two units.
class DemoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        turn_.emplace();
        ASSERT_TRUE(turn_->Held());
        std::filesystem::copy(BRINDLE_DEMO_RELEASE, content_.Root(), std::filesystem::copy_options::recursive);
    }

    void TearDown() override {
        turn_.reset();  // gives the display to the next case
    }

    std::filesystem::path Settings() const {
        std::filesystem::path ca = dir_.Path() / "ca-bundle.pem";
        std::ofstream(ca) << ReadFile(content_.CaFile()) << ReadFile(game_.CaFile());
        JsonObject settings = Settings::FromFile(BRINDLE_DEV_SETTINGS).Document();
        settings["ContentBaseURL"] = content_.HttpsUrl("/");
        settings["addressType"] = 3;
        settings["address"] = *Json::GetString(game_.ReadyInfo(), "wss");
        settings["CAFile"] = ca.string();
        std::filesystem::path file = dir_.Path() / "settings.json";
        std::ofstream(file) << Json::Serialize(settings);
        return file;
    }

    static int Run(const std::string& command) { return DisplayTurn::Run(command); }

    // A click at a design point (origin at the screen's centre, y up).
    void Click(float x, float y) const {
        const int px = static_cast<int>(270 + x / 2), py = static_cast<int>(480 - y / 2);
        ASSERT_EQ(Run("xdotool mousemove --window " + window_ + " " + std::to_string(px) + " " + std::to_string(py) +
                      " sleep 0.05 click 1 sleep 0.1"),
                  0);
    }

    bool Await(const std::string& text, int count = 1) const { return WaitForText(Log(), text, kPatience, count); }
    std::filesystem::path Log() const { return dir_.Path() / "data" / "brindle-shell.log"; }

    TempDir dir_;
    DevServerProcess content_;
    DevServerProcess game_{DevServerOptions{.subcommand = "game", .serveRoot = false, .extraArgs = {}}};
    std::string window_;
    std::optional<DisplayTurn> turn_;
};

TEST_F(DemoWindowTest, PlaysLevelOneWithThePointerToTheEndThenSwitchesTheMusicOff) {
    unsetenv("BRINDLE_DEMO_AUTOPLAY");
    ShellProcess shell({"--settings", Settings().string(), "--data-dir", (dir_.Path() / "data").string(), "--log-file",
                        Log().string(), "--window"},
                       dir_.Path() / "shell.out");
    ASSERT_TRUE(Await("demo: login screen up")) << ReadFile(Log());
    std::string id = dir_.Path() / "window-id";
    ASSERT_EQ(std::system(("xdotool search --sync --name '^Brindlemoor$' | head -1 > " + id).c_str()), 0);
    window_ = ReadFile(id);
    while (!window_.empty() && window_.back() == '\n') window_.pop_back();
    ASSERT_FALSE(window_.empty());
    Run("xdotool windowfocus --sync " + window_);

    Click(0, -100);  // Play as guest
    ASSERT_TRUE(Await("demo: level list: 1200 levels, 1 unlocked")) << ReadFile(Log());
    Click(0, 660);  // the first row
    ASSERT_TRUE(Await("demo: level 1: letters " + WordGame::Letters(0))) << ReadFile(Log());
    const std::string letters = WordGame::Letters(0);
    const auto& words = WordGame::Words(0);
    for (std::size_t n = 0; n < words.size(); ++n) {
        for (char c : words[n]) {
            const float x = -(static_cast<float>(letters.size()) - 1) * 170 / 2 + static_cast<float>(letters.find(c)) * 170;
            Click(x, -330);
        }
        Click(200, -620);  // Check
        ASSERT_TRUE(Await("demo: word " + words[n] + " found in level 1 (" + std::to_string(n + 1) + "/")) << ReadFile(Log());
    }
    ASSERT_TRUE(Await("demo: level 1 solved, 3 stars")) << ReadFile(Log());
    ASSERT_TRUE(Await("demo: level list: 1200 levels, 2 unlocked")) << ReadFile(Log());

    // The settings panel over the list: the music switch goes off.
    Click(360, 860);
    Click(0, 150);
    ASSERT_TRUE(Await("demo: music: off")) << ReadFile(Log());

    std::vector<std::string> found;
    for (const JsonObject& line : game_.LinesBesideJournal("word-progress.jsonl")) found.push_back(*Json::GetString(line, "word"));
    EXPECT_EQ(found, words) << "the server has every word of level 1 once, in the order they were tapped";
    shell.Signal(SIGTERM);
    EXPECT_EQ(shell.Wait(kPatience), 0) << ReadFile(dir_.Path() / "shell.out");
}

}  // namespace
}  // namespace brindle::test
