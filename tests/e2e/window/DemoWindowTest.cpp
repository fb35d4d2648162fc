#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "DevServerProcess.h"
#include "DisplayTurn.h"
#include "ShellProcess.h"
#include "TempDir.h"
#include "WindowPicture.h"
#include "WordGame.h"
#include "platform/json/Json.h"
#include "platform/settings/Settings.h"

namespace brindle::test {
namespace {

constexpr double kPatience = 30;

// The demo's colours (its script's Ui class), as the window shows them.
using Rgb = WindowPicture::Rgb;
constexpr Rgb kBackdrop{20, 33, 46}, kPanel{36, 51, 71}, kAccent{232, 181, 77}, kInk{242, 230, 201}, kMuted{153, 171, 191},
    kOpenRow{59, 89, 140};
constexpr int kTolerance = 8;
// The height of the level screen's Check and Clear (later Share and Levels) buttons.
constexpr float kButtonRow = -800;
// The centre of the letter wheel.
constexpr float kWheelY = -420;

// A box of the design canvas: its centre (origin at the screen's centre, y up) and size.
struct DesignBox {
    float x, y, width, height;
};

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

    // A design point (origin at the screen's centre, y up) as xdotool's window pixel arguments.
    std::string At(float x, float y) const {
        return "--window " + window_ + " " + std::to_string(static_cast<int>(270 + x / 2)) + " " +
               std::to_string(static_cast<int>(480 - y / 2));
    }

    void Click(float x, float y) const {
        ASSERT_EQ(Run("xdotool mousemove " + At(x, y) + " sleep 0.05 click 1 sleep 0.1"), 0);
    }

    // Presses on the word's first letter and moves over the others in turn, holding on.
    void Drag(const std::string& letters, const std::string& word) const {
        std::string command = "xdotool";
        for (std::size_t i = 0; i < word.size(); ++i) {
            const DesignBox box = Letter(letters, letters.find(word[i]));
            command += " mousemove " + At(box.x, box.y) + (i == 0 ? " mousedown 1" : "") +
                       " sleep 0.1";
        }
        ASSERT_EQ(Run(command), 0);
    }

    void LetGo() const { ASSERT_EQ(Run("xdotool mouseup 1 sleep 0.1"), 0); }

    // The window as it is once the last change has been drawn (a few frames at 30 per
    // second); kept as demo-window-<name>.ppm in the working directory for a look.
    WindowPicture Picture(const std::string& name) const {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        std::optional<WindowPicture> picture = WindowPicture::Grab(window_, "demo-window-" + name + ".ppm");
        if (!picture) ADD_FAILURE() << "could not grab the window for " << name;
        return picture.value_or(WindowPicture{});
    }

    // The share of a design box's pixels in a colour.
    static double Share(const WindowPicture& picture, DesignBox box, Rgb colour, int tolerance = kTolerance) {
        const WindowPicture::Area area{static_cast<int>(270 + (box.x - box.width / 2) / 2),
                                       static_cast<int>(480 - (box.y + box.height / 2) / 2), static_cast<int>(box.width / 2),
                                       static_cast<int>(box.height / 2)};
        return picture.Share(area, colour, tolerance);
    }

    // The centre of a letter on the wheel: the first at the top, the rest clockwise.
    static DesignBox Letter(const std::string& letters, std::size_t index) {
        const double angle = std::numbers::pi / 2 - 2 * std::numbers::pi * static_cast<double>(index) / static_cast<double>(letters.size());
        return {static_cast<float>(210 * std::cos(angle)), static_cast<float>(kWheelY + 210 * std::sin(angle)), 150, 150};
    }

    // A small box halfway between two letters, where the path between them runs.
    static DesignBox Between(const std::string& letters, char from, char to) {
        const DesignBox a = Letter(letters, letters.find(from)), b = Letter(letters, letters.find(to));
        return {(a.x + b.x) / 2, (a.y + b.y) / 2, 16, 16};
    }

    void ClickLetter(const std::string& letters, char letter) const {
        const DesignBox box = Letter(letters, letters.find(letter));
        Click(box.x, box.y);
    }

    bool Await(const std::string& text, int count = 1) const { return WaitForText(Log(), text, kPatience, count); }
    std::filesystem::path Log() const { return dir_.Path() / "data" / "brindle-shell.log"; }

    TempDir dir_;
    DevServerProcess content_;
    DevServerProcess game_{DevServerOptions{.subcommand = "game", .serveRoot = false, .extraArgs = {}}};
    std::string window_;
    std::optional<DisplayTurn> turn_;
};

TEST_F(DemoWindowTest, PlaysLevelOneWithHintDragAndClicksSharesItAndEachScreenShowsItsPartsThenTheSwitchesGoOff) {
    unsetenv("BRINDLE_DEMO_AUTOPLAY");
    ShellProcess shell({"--settings", Settings().string(), "--data-dir", (dir_.Path() / "data").string(), "--log-file",
                        Log().string(), "--native", BRINDLE_NATIVE_RESPONDER, "--window"},
                       dir_.Path() / "shell.out");
    ASSERT_TRUE(Await("demo: login screen up")) << ReadFile(Log());
    std::string id = dir_.Path() / "window-id";
    ASSERT_EQ(std::system(("xdotool search --sync --name '^Brindlemoor$' | head -1 > " + id).c_str()), 0);
    window_ = ReadFile(id);
    while (!window_.empty() && window_.back() == '\n') window_.pop_back();
    ASSERT_FALSE(window_.empty());
    Run("xdotool windowfocus --sync " + window_);

    {
        const WindowPicture login = Picture("login");
        ASSERT_EQ(login.Width(), 540);
        ASSERT_EQ(login.Height(), 960);
        EXPECT_GT(Share(login, {0, 0, 1080, 1920}, kBackdrop), 0.6) << "the backdrop fills the screen";
        EXPECT_GT(Share(login, {0, -100, 640, 150}, kAccent), 0.6) << "Play as guest";
        EXPECT_GT(Share(login, {0, -300, 640, 150}, kMuted), 0.6) << "Platform login";
        const double title = Share(login, {0, 450, 1000, 200}, kAccent);
        EXPECT_GT(title, 0.03) << "the title's letters";
        EXPECT_LT(title, 0.6) << "the title is letters on the backdrop, not a block";
    }

    Click(0, -300);  // Platform login, which the development responder answers
    ASSERT_TRUE(Await("demo: logged in as dev-wx-dev-openid-0001")) << ReadFile(Log());
    ASSERT_TRUE(Await("demo: level list: 1200 levels, 1 unlocked")) << ReadFile(Log());
    {
        const WindowPicture list = Picture("list");
        EXPECT_GT(Share(list, {0, 660, 300, 100}, kOpenRow), 0.9) << "level 1 is open";
        EXPECT_GT(Share(list, {0, 484, 300, 100}, kPanel), 0.9) << "level 2 is locked";
        EXPECT_GT(Share(list, {-525, 0, 24, 1200}, kBackdrop), 0.9) << "the backdrop beside the list";
        EXPECT_GT(Share(list, {0, -940, 900, 36}, kBackdrop), 0.9) << "no row drawn below the list's bottom edge";
        EXPECT_GT(Share(list, {360, 860, 300, 110}, kMuted), 0.5) << "the Settings button";
        EXPECT_GT(Share(list, {0, 860, 400, 140}, kAccent), 0.03) << "the title";
    }
    Click(0, 660);  // the first row
    ASSERT_TRUE(Await("demo: level 1: letters " + WordGame::Letters(0))) << ReadFile(Log());
    const std::string letters = WordGame::Letters(0);
    const auto& words = WordGame::Words(0);
    auto panel = [](std::size_t i) {
        return DesignBox{i % 2 == 0 ? -250.0f : 250.0f, 620 - static_cast<float>(i / 2) * 150, 460, 120};
    };
    {
        const WindowPicture level = Picture("level");
        for (std::size_t i = 0; i < letters.size(); ++i)
            EXPECT_GT(Share(level, Letter(letters, i), kInk), 0.5) << "letter button " << i;
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_GT(Share(level, panel(i), kPanel), 0.5) << "word panel " << i;
            EXPECT_EQ(Share(level, panel(i), kAccent), 0) << "word panel " << i << " shows no word yet";
        }
        EXPECT_GT(Share(level, {200, kButtonRow, 360, 130}, kAccent), 0.5) << "the Check button";
        EXPECT_GT(Share(level, {0, kWheelY, 100, 100}, kPanel), 0.9) << "the wheel behind the letters";
        EXPECT_GT(Share(level, {-420, kWheelY, 60, 60}, kBackdrop), 0.9) << "the backdrop beyond the wheel's edge";
    }
    // The first word from a hint (a rewarded video, then the hint taps its
    // letters), the second by a drag across its letters, the rest by clicks.
    for (std::size_t n = 0; n < words.size(); ++n) {
        if (n == 0) {
            Click(400, 860);  // Hint
            ASSERT_TRUE(Await("demo: hint for level 1: " + words[0])) << ReadFile(Log());
            Click(200, kButtonRow);  // Check
        } else if (n == 1) {
            Drag(letters, words[1]);
            // On to the wheel's centre, which picks nothing: the path's end follows the pointer.
            ASSERT_EQ(Run("xdotool mousemove " + At(0, kWheelY) + " sleep 0.1"), 0);
            const WindowPicture dragging = Picture("drag");
            EXPECT_GT(Share(dragging, Between(letters, words[1][0], words[1][1]), kAccent), 0.5) << "the path from the first letter";
            EXPECT_GT(Share(dragging, Between(letters, words[1][1], words[1][2]), kAccent), 0.5) << "to the second and the third";
            const DesignBox last = Letter(letters, letters.find(words[1][2]));
            EXPECT_GT(Share(dragging, {last.x / 2, (last.y + kWheelY) / 2, 16, 16}, kAccent), 0.5) << "and on to the pointer";
            LetGo();
        } else {
            for (char c : words[n]) ClickLetter(letters, c);
            Click(200, kButtonRow);  // Check
        }
        ASSERT_TRUE(Await("demo: word " + words[n] + " found in level 1 (" + std::to_string(n + 1) + "/")) << ReadFile(Log());
        if (n + 2 != words.size()) continue;
        // All but the last word found: those panels show their words in the accent colour.
        const WindowPicture level = Picture("level-found");
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i + 1 < words.size()) {
                EXPECT_GT(Share(level, panel(i), kAccent), 0.01) << "found word " << words[i];
            } else {
                EXPECT_EQ(Share(level, Between(letters, words[1][0], words[1][1]), kAccent), 0) << "the path went with its word";
                EXPECT_EQ(Share(level, panel(i), kAccent), 0) << "the last word is not found yet";
                EXPECT_GT(Share(level, panel(i), kInk), 0.005) << "the last word's blanks";
            }
        }
    }
    ASSERT_TRUE(Await("demo: level 1 solved, 3 stars")) << ReadFile(Log());
    EXPECT_EQ(CountOf(ReadFile(Log()), "PlayVibrate: vibrate ("), words.size()) << "a vibration for each found word";
    {
        const WindowPicture solved = Picture("solved");
        EXPECT_GT(Share(solved, {200, kButtonRow, 360, 130}, kAccent), 0.5) << "Share";
        EXPECT_GT(Share(solved, {-200, kButtonRow, 360, 130}, kMuted), 0.5) << "Levels";
    }

    // The solved level's screenshot goes to the platform's share.
    Click(200, kButtonRow);
    ASSERT_TRUE(Await("demo: share answered 0")) << ReadFile(Log());
    const std::filesystem::path shot = dir_.Path() / "data" / "screenShot.jpg";
    ASSERT_EQ(std::system(("jpegtopnm '" + shot.string() + "' > demo-window-shared.ppm 2>/dev/null").c_str()), 0);
    const std::optional<WindowPicture> shared = WindowPicture::Read("demo-window-shared.ppm");
    ASSERT_TRUE(shared.has_value());
    EXPECT_EQ(shared->Width(), 540);
    EXPECT_GT(Share(*shared, {0, 0, 1080, 1920}, kBackdrop), 0.5) << "the shared picture is the level screen";
    EXPECT_GT(Share(*shared, {200, kButtonRow, 360, 130}, kAccent), 0.5) << "with its Share button";
    // JPEG blurs the colours of thin letters: a wide tolerance, far from the panel's colour still.
    for (std::size_t i = 0; i < words.size(); ++i) EXPECT_GT(Share(*shared, panel(i), kAccent, 48), 0.01) << "and word " << words[i];
    const std::string native = ReadFile(dir_.Path() / "data" / "native-journal.jsonl");
    EXPECT_EQ(CountOf(native, "\"FacebookSharePhoto\""), 1) << native;
    EXPECT_EQ(CountOf(native, shot.string()), 1) << native;
    EXPECT_EQ(CountOf(native, "\"ShowRewardVideo\""), 1) << "the hint's video\n" << native;

    Click(-200, kButtonRow);  // Levels
    ASSERT_TRUE(Await("demo: level list: 1200 levels, 2 unlocked")) << ReadFile(Log());
    {
        const WindowPicture list = Picture("list-after");
        EXPECT_GT(Share(list, {0, 484, 300, 100}, kOpenRow), 0.9) << "level 2 is open now";
        // The stars are rich text: those won in the accent colour, the others muted.
        const DesignBox level1Stars{380, 660, 180, 70}, level2Stars{380, 484, 180, 70};
        EXPECT_GT(Share(list, level1Stars, kAccent), 0.05) << "level 1's three stars";
        EXPECT_EQ(Share(list, level1Stars, kMuted), 0) << "level 1 has no star missing";
        EXPECT_GT(Share(list, level2Stars, kMuted), 0.01) << "level 2's three stars not yet won (thin outlines)";
        EXPECT_EQ(Share(list, level2Stars, kAccent), 0) << "level 2 has won none";
    }

    // The settings panel over the list: the music switch goes off.
    Click(360, 860);
    ASSERT_TRUE(Await("demo: settings panel up")) << ReadFile(Log());
    {
        const WindowPicture settings = Picture("settings");
        EXPECT_GT(Share(settings, {0, 0, 800, 900}, kPanel), 0.5) << "the panel";
        for (float y : {150.0f, -20.0f, -190.0f}) EXPECT_GT(Share(settings, {0, y, 620, 130}, kInk), 0.5) << "switch at " << y;
        const Rgb dimmed{kBackdrop.r * 4 / 10, kBackdrop.g * 4 / 10, kBackdrop.b * 4 / 10};
        EXPECT_GT(Share(settings, {-525, 0, 24, 1200}, dimmed), 0.9) << "the screen is dimmed under the panel";
    }
    Click(0, 150);
    ASSERT_TRUE(Await("demo: music: off")) << ReadFile(Log());
    Click(0, -20);
    ASSERT_TRUE(Await("demo: sound effects: off")) << ReadFile(Log());
    Click(0, -190);
    ASSERT_TRUE(Await("demo: vibration: off")) << ReadFile(Log());

    std::vector<std::string> found;
    for (const JsonObject& line : game_.LinesBesideJournal("word-progress.jsonl")) found.push_back(*Json::GetString(line, "word"));
    EXPECT_EQ(found, words) << "the server has every word of level 1 once, in the order they were tapped";
    shell.Signal(SIGTERM);
    EXPECT_EQ(shell.Wait(kPatience), 0) << ReadFile(dir_.Path() / "shell.out");
}

}  // namespace
}  // namespace brindle::test
