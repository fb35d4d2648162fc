#include "app/TerminalView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace brindle {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Captures what the view writes, as a terminal or as a plain file.
class Screen {
public:
    explicit Screen(bool isTerminal) : out_(open_memstream(&buffer_, &size_)), view(out_, isTerminal) {}
    ~Screen() {
        std::fclose(out_);
        std::free(buffer_);
    }
    std::string Text() {
        std::fflush(out_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* out_;

public:
    TerminalView view;
};

ShellState Downloading(float percent, int files) {
    ShellState state;
    state.serverInfo = true;
    state.onlineVersion = state.localVersion = 116;
    state.loadingPercent = percent;
    state.filesDownloaded = files;
    return state;
}

// The whole boot in order, as the probe reports it frame by frame.
std::vector<ShellState> Boot(int files) {
    std::vector<ShellState> states;
    for (float p : {0.0f, 0.25f, 0.5f, 0.5f, 1.0f}) states.push_back(Downloading(p, static_cast<int>(p * files)));
    ShellState state = states.back();
    state.updateDone = true;
    states.push_back(state);
    state.assemblyLoaded = true;
    states.push_back(state);
    state.socketOpen = true;
    state.socketAddress = "wss://127.0.0.1:9/ws";
    states.push_back(state);
    state.scriptStarted = true;
    states.push_back(state);
    return states;
}

std::string Render(bool isTerminal, const std::vector<ShellState>& states) {
    Screen screen(isTerminal);
    double t = 0;
    for (const ShellState& state : states) screen.view.Show(state, t += 0.01);
    return screen.Text();
}

TEST(TerminalViewTest, PlainOutputIsOneLinePerStepAndMilestone) {
    EXPECT_EQ(Render(false, Boot(4)),
              "[ 0.010 s] server info: online version 116\n"
              "[ 0.010 s] mode: release\n"
              "content [########......................]  25.0%  1 file\n"
              "content [###############...............]  50.0%  2 files\n"
              "content [##############################] 100.0%  4 files\n"
              "[ 0.060 s] update done: 4 files downloaded\n"
              "[ 0.070 s] assembly loaded\n"
              "[ 0.080 s] socket open: wss://127.0.0.1:9/ws\n"
              "[ 0.090 s] script started\n");
}

// On a terminal the progress is one line redrawn in place, ended before the next milestone.
TEST(TerminalViewTest, TerminalRedrawsTheProgressLineInPlace) {
    std::string text = Render(true, Boot(4));
    EXPECT_THAT(text, HasSubstr("\rcontent [########......................]  25.0%  1 file\x1b[K"
                                "\rcontent [###############...............]  50.0%  2 files\x1b[K"));
    EXPECT_THAT(text, HasSubstr("4 files\x1b[K\n[ 0.060 s] update done"));
    EXPECT_THAT(text, Not(HasSubstr("25.0%  1 file\n")));
}

TEST(TerminalViewTest, ASecondRunSaysTheContentIsReusedAndDrawsNoBar) {
    std::vector<ShellState> states = Boot(0);
    for (ShellState& state : states) state.loadingPercent = 0.0f;
    std::string text = Render(false, states);
    EXPECT_THAT(text, HasSubstr("update done: content is current, nothing downloaded (reusing the files on disk)\n"));
    EXPECT_THAT(text, Not(HasSubstr("content [")));
}

TEST(TerminalViewTest, ModesAndReconnectsAreNamed) {
    ShellState forced = Downloading(0, 0);
    forced.onlineVersion = 117;
    EXPECT_THAT(Render(false, {forced}), HasSubstr("mode: forced update (version 117 online, this shell is 116"));
    ShellState before = Downloading(0, 0);
    before.onlineVersion = 115;
    EXPECT_THAT(Render(false, {before}), HasSubstr("mode: before (this shell is newer than the release)\n"));
    std::vector<ShellState> states = Boot(1);
    ShellState dropped = states.back();
    dropped.socketOpen = false;
    states.push_back(dropped);
    EXPECT_THAT(Render(false, states), HasSubstr("] socket closed, reconnecting\n"));
}

TEST(TerminalViewTest, ShowsErrorLinesOnly) {
    Screen screen(false);
    screen.view.Write(LogLevel::Info, "downloadManifest");
    screen.view.Write(LogLevel::Warning, "slow");
    screen.view.Write(LogLevel::Error, "Error: connect: Connection refused");
    EXPECT_EQ(screen.Text(), "error: Error: connect: Connection refused\n");
}

}  // namespace
}  // namespace brindle
