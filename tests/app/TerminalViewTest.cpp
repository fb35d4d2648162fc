/*
 * Checks the text that the boot progress view writes, both as a terminal that redraws a line and
 * as plain output with a line per step. A Screen gives the view a stream in memory and a clock the
 * test can set; Render feeds it a list of states at evenly spaced times and returns the text. Time
 * thus has two sources: Show takes it as an argument, while Write goes by the Screen's clock.
 * States are built by copying an earlier one and changing a few fields, as the view reports what
 * is new from one state to the next.
 */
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
    // Members are initialised in the order of their declaration, so the buffer and its size must
    // stay above the stream, which stores their addresses, and the stream above the view, which is
    // given it. The clock captures this object, so a Screen must stay where it was built.
    explicit Screen(bool isTerminal)
        : out_(open_memstream(&buffer_, &size_)), view(out_, isTerminal, [this] { return now; }) {}
    ~Screen() {
        // The stream is closed before the buffer is freed, as closing may still write to it. The
        // memory of such a stream belongs to the caller, hence the free.
        std::fclose(out_);
        std::free(buffer_);
    }
    std::string Text() {
        // The buffer pointer and the size are up to date only after a flush or a close.
        std::fflush(out_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* out_;

public:
    double now = 0;  // what the view's clock says
    TerminalView view;
};

ShellState Downloading(float percent, int files) {
    ShellState state;
    state.serverInfo = true;
    // Equal versions make this a release; the tests of other modes change the online version
    // afterwards.
    state.onlineVersion = state.localVersion = 116;
    state.loadingPercent = percent;
    state.filesDownloaded = files;
    return state;
}

// The whole boot in order, as the probe reports it frame by frame.
std::vector<ShellState> Boot(int files) {
    std::vector<ShellState> states;
    // With 4 files the counts are 0, 1, 2, 2 and 4. The share of 0.5 comes twice, as a frame in
    // which nothing moved.
    for (float p : {0.0f, 0.25f, 0.5f, 0.5f, 1.0f}) states.push_back(Downloading(p, static_cast<int>(p * files)));
    // From here each state is the one before with one more step done, so flags stay set once they
    // are. That makes nine states, the last with the script started.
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

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    // Goes on behind each match, so matches do not overlap. The part must not be empty, or the
    // position would stand still and the loop would not end.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

std::string Render(bool isTerminal, const std::vector<ShellState>& states, double step = 0.01) {
    Screen screen(isTerminal);
    double t = 0;
    // The time is advanced before the call, so the first state is shown at one step and not at
    // zero: with the default, the sixth state is at 0.06 s.
    for (const ShellState& state : states) screen.view.Show(state, t += step);
    return screen.Text();
}

TEST(TerminalViewTest, PlainOutputIsOneLinePerStepAndMilestone) {
    // The nine states give three progress lines: the share of 0 draws no bar and the repeated half
    // adds nothing. The bar has 30 cells, so a quarter is 7.5 and shows as 8.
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
    // A step of 0.3 s is longer than the shortest time between two redraws, so no step of the
    // progress is skipped. It also puts the end of the update, the sixth state, at 1.8 s.
    std::string text = Render(true, Boot(4), 0.3);
    // The carriage return goes back to the start of the line, and the escape sequence after the
    // text clears what a longer earlier line may have left.
    EXPECT_THAT(text, HasSubstr("\rcontent [########......................]  25.0%  1 file\x1b[K"
                                "\rcontent [###############...............]  50.0%  2 files\x1b[K"));
    EXPECT_THAT(text, HasSubstr("4 files\x1b[K\n[ 1.800 s] update done"));
    EXPECT_THAT(text, Not(HasSubstr("25.0%  1 file\n")));
}

// The total must not be zero, as the share is the quotient of the two. The file count is 0, so the
// byte figures follow the percent sign directly.
ShellState WithBytes(double done, double total, double speed, std::optional<double> left) {
    ShellState state = Downloading(static_cast<float>(done / total), 0);
    state.bytesDone = static_cast<std::uint64_t>(done);
    state.bytesTotal = static_cast<std::uint64_t>(total);
    state.bytesPerSecond = speed;
    state.secondsLeft = left;
    return state;
}

struct BytesCase {
    const char* name;
    ShellState state;
    const char* shown;  // the end of the progress line
};

void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }

class TerminalBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(TerminalBytesTest, TheLineEndsWithBytesSpeedAndTimeLeft) {
    std::string text = Render(true, {GetParam().state});
    // The clearing sequence marks the end of the line, so nothing may follow the expected text.
    EXPECT_THAT(text, HasSubstr(std::string(GetParam().shown) + "\x1b[K")) << text;
}

// The time left is rounded up: 2.87 s shows as 0:03 and 13.2 s as 0:14, while 4500 s is long
// enough to need hours, 1:15:00. A speed of zero hides both the speed and the time; a time of zero
// hides just the time.
INSTANTIATE_TEST_SUITE_P(
    Lines, TerminalBytesTest,
    ::testing::Values(BytesCase{"Megabytes", WithBytes(2e6, 8e6, 2.1e6, 2.87), "%  2.0 MB of 8.0 MB  2.1 MB/s  ETA 0:03"},
                      BytesCase{"Kilobytes", WithBytes(300e3, 900e3, 45e3, 13.2), "%  300 kB of 900 kB  45 kB/s  ETA 0:14"},
                      BytesCase{"GigabytesAndHours", WithBytes(1.2e9, 3e9, 400e3, 4500), "%  1.20 GB of 3.00 GB  400 kB/s  ETA 1:15:00"},
                      BytesCase{"SpeedNotKnownYet", WithBytes(1e6, 8e6, 0, std::nullopt), "%  1.0 MB of 8.0 MB"},
                      BytesCase{"AllBytesIn", WithBytes(8e6, 8e6, 2e6, 0.0), "%  8.0 MB of 8.0 MB  2.0 MB/s"}),
    [](const ::testing::TestParamInfo<BytesCase>& param) { return std::string(param.param.name); });

// The loading screen counts files; the line's bar and share count the bytes
// it shows beside them, so one large file done does not read as 5 %. It is
// whole only once the files are: the last bytes come before the last writes.
TEST(TerminalViewTest, TheBarAndShareFollowTheBytesWhereTheSizesAreKnown) {
    // 409 of 415 kB is 98.6 %, while 1 file of 21 would be 4.8 %; the expected share shows which
    // of the two is used.
    ShellState oneLarge = WithBytes(409e3, 415e3, 0, std::nullopt);
    oneLarge.loadingPercent = 1.0f / 21.0f;
    oneLarge.filesDownloaded = 1;
    // The bytes are complete but 13 files are not, so a terminal shows 99.9 % and not 100.
    ShellState allBytes = WithBytes(415e3, 415e3, 0, std::nullopt);
    allBytes.loadingPercent = 8.0f / 21.0f;
    allBytes.filesDownloaded = 8;
    ShellState allFiles = allBytes;
    allFiles.loadingPercent = 1.0f;
    allFiles.filesDownloaded = 21;
    EXPECT_THAT(Render(true, {oneLarge}), HasSubstr("#]  98.6%  1 file  409 kB of 415 kB\x1b[K"));
    // The two lines are expected back to back: in plain output the state in between, with all
    // bytes but 8 files, adds no line.
    EXPECT_THAT(Render(false, {oneLarge, allBytes, allFiles}),
                HasSubstr("#]  98.6%  1 file  409 kB of 415 kB\n"
                          "content [##############################] 100.0%  21 files  415 kB of 415 kB\n"));
    EXPECT_THAT(Render(true, {allBytes}), HasSubstr("#]  99.9%  8 files  415 kB of 415 kB\x1b[K"));
}

// An update that ends between two of the probe's frames still ends on a whole bar.
TEST(TerminalViewTest, TheBarIsDrawnWholeWhenTheUpdateEndsBeforeItWas) {
    ShellState oneLarge = WithBytes(409e3, 415e3, 0, std::nullopt);
    oneLarge.loadingPercent = 1.0f / 21.0f;
    oneLarge.filesDownloaded = 1;
    // The first state that has the whole update also has it marked as done, so the view must draw
    // the full bar before it prints the milestone.
    ShellState done = WithBytes(415e3, 415e3, 0, std::nullopt);
    done.filesDownloaded = 21;
    done.updateDone = true;
    const std::string whole = "content [##############################] 100.0%  21 files  415 kB of 415 kB";
    const std::string ended = "[ 0.020 s] update done: 21 files downloaded\n";
    EXPECT_THAT(Render(false, {oneLarge, done}), HasSubstr(whole + "\n" + ended));
    EXPECT_THAT(Render(true, {oneLarge, done}), HasSubstr(whole + "\x1b[K\n" + ended));
}

TEST(TerminalViewTest, ATerminalRedrawsAtMostFourTimesASecondAndAlwaysTheLastStep) {
    std::vector<ShellState> states;
    // A hundred frames over one second, the bytes moving in each.
    for (int frame = 1; frame <= 100; ++frame) states.push_back(WithBytes(frame * 8e4, 8e6, 8e6, (100 - frame) / 100.0));
    std::string text = Render(true, states);
    // The first drawing and four more in the second that follows. The lower bound below keeps a
    // view that hardly draws from passing.
    EXPECT_LE(CountOf(text, "\rcontent"), 1 + 4);
    EXPECT_GE(CountOf(text, "\rcontent"), 4);
    // The last state is drawn even if the interval is not over yet, and without a time left, since
    // that has reached zero.
    EXPECT_THAT(text, HasSubstr("100.0%  8.0 MB of 8.0 MB  8.0 MB/s\x1b[K"));
}

TEST(TerminalViewTest, ASecondRunSaysTheContentIsReusedAndDrawsNoBar) {
    std::vector<ShellState> states = Boot(0);
    // Boot raises the share even with no files, so it is put back to 0 here to look like a run
    // that had nothing to fetch.
    for (ShellState& state : states) state.loadingPercent = 0.0f;
    std::string text = Render(false, states);
    EXPECT_THAT(text, HasSubstr("update done: content is current, nothing downloaded (reusing the files on disk)\n"));
    EXPECT_THAT(text, Not(HasSubstr("content [")));
}

TEST(TerminalViewTest, ModesAndReconnectsAreNamed) {
    ShellState forced = Downloading(0, 0);
    // The shell is 116 in both cases, so 117 online forces an update and 115 means that the shell
    // is ahead.
    forced.onlineVersion = 117;
    EXPECT_THAT(Render(false, {forced}), HasSubstr("mode: forced update (version 117 online, this shell is 116"));
    ShellState before = Downloading(0, 0);
    before.onlineVersion = 115;
    EXPECT_THAT(Render(false, {before}), HasSubstr("mode: before (this shell is newer than the release)\n"));
    std::vector<ShellState> states = Boot(1);
    // The copy keeps the address and the started script, so the closed socket is the sole change
    // to report.
    ShellState dropped = states.back();
    dropped.socketOpen = false;
    states.push_back(dropped);
    EXPECT_THAT(Render(false, states), HasSubstr("] socket closed, reconnecting\n"));
}

// A server that is down fails every few tenths of a second; each distinct
// line shows once, and again only after the repeat interval.
TEST(TerminalViewTest, ShowsWarningsAndErrorsEachAtMostOncePerInterval) {
    Screen screen(false);
    const std::string refused = "web request failed: https://127.0.0.1:9/Version/serverinfo.txt: Connection refused";
    // About forty rounds over twelve seconds, yet the expected text has each message three times:
    // once at the start and twice after an interval has passed.
    for (double t = 0; t < 12; t += 0.3) {
        screen.now = t;
        // Logged in each round but absent from the expected text: information does not reach the
        // screen.
        screen.view.Write(LogLevel::Info, "downloadServerVersionInfo");
        screen.view.Write(LogLevel::Warning, refused);
        screen.view.Write(LogLevel::Error, "Error: connect: Connection refused");
    }
    // A new text is shown at once, as the interval counts for each distinct line by itself and not
    // for the level.
    screen.view.Write(LogLevel::Warning, "web request failed: https://127.0.0.1:9/manifest.txt: HTTP 404");
    EXPECT_EQ(screen.Text(),
              "warning: " + refused + "\nerror: Error: connect: Connection refused\n"
              "warning: " + refused + "\nerror: Error: connect: Connection refused\n"
              "warning: " + refused + "\nerror: Error: connect: Connection refused\n"
              "warning: web request failed: https://127.0.0.1:9/manifest.txt: HTTP 404\n");
}

// A refused assembly is said in those words, and the script is never said to start.
TEST(TerminalViewTest, AnAssemblyThatDidNotLoadIsNamedAndNothingStarts) {
    std::vector<ShellState> states = Boot(1);
    // Takes away the last three states, which are the loaded assembly, the open socket and the
    // started script, and leaves the boot just after the update.
    states.resize(states.size() - 3);
    ShellState refused = states.back();
    refused.assemblyError = "HotFixDll/HotFix_Project.dll is 1a, the manifest says 2b";
    refused.socketOpen = true;
    refused.socketAddress = "wss://127.0.0.1:9/ws";
    // Pushed twice so that an error that persists from frame to frame would show up as a second
    // line.
    states.push_back(refused);
    states.push_back(refused);
    std::string text = Render(false, states);
    EXPECT_EQ(CountOf(text, "] script assembly not loaded: HotFixDll/HotFix_Project.dll is 1a, the manifest says 2b\n"),
              1)
        << text;
    // The refusal reads "assembly not loaded", so this search does not hit it by accident.
    EXPECT_THAT(text, Not(HasSubstr("assembly loaded")));
    EXPECT_THAT(text, Not(HasSubstr("script started")));
}

TEST(TerminalViewTest, TheRetryDialogsMessageIsShownOnOneLineEachTimeItComesUp) {
    ShellState shown = Downloading(0, 0);
    shown.serverInfo = false;
    shown.retryMessage = "获取服务器信息失败\n请检查网络后重试";
    ShellState hidden = shown;
    hidden.retryMessage.clear();
    // The first two states are one showing of the dialog; hiding it ends that showing, so the same
    // message counts as new in the last state. That makes two lines, with the line break inside
    // the message turned into a space.
    std::string text = Render(false, {shown, shown, hidden, shown});
    EXPECT_EQ(CountOf(text, "] retry dialog: 获取服务器信息失败 请检查网络后重试\n"), 2) << text;
}

}  // namespace
}  // namespace brindle
