/*
 * Checks how the shell's command line becomes options, and where its data and log go when the line
 * does not say. The tests go through ParseArgs, which collects the returned status and both output
 * streams, so that each table can compare the three together: no status means the shell goes on, 0
 * means it has said what was asked and ends, 2 means a bad line. The tests of default directories
 * change the environment of the whole process, so they put HOME back and must not run in parallel
 * with others in the same process.
 */
#include "app/ShellOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace brindle {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Parsed {
    // Empty when the shell is to go on and run; otherwise the exit status.
    std::optional<int> status;
    std::string out;
    std::string err;
};

// The options are filled through the reference, while the result carries what the shell would have
// printed. The streams are read after the parse, as their text is complete only then.
Parsed ParseArgs(const std::vector<std::string>& args, ShellOptions& options) {
    std::ostringstream out;
    std::ostringstream err;
    Parsed parsed;
    parsed.status = ShellOptions::Parse(args, options, out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

// A good line fills the options whichever way its values are written.
struct GoodLine {
    const char* name;
    std::vector<std::string> args;
    // Compared field by field with what the parse filled in, defaults included.
    ShellOptions expected;
};

void PrintTo(const GoodLine& c, std::ostream* out) { *out << c.name; }

// Builds the expected options from the settings file and data directory that the good lines have
// in common, so a row states only what differs. It takes a plain function pointer, so the lambdas
// passed to it must not capture anything.
ShellOptions Expect(void (*fill)(ShellOptions&)) {
    ShellOptions options;
    options.settingsFile = "s.json";
    options.dataDir = "/tmp/d";
    fill(options);
    return options;
}

class ShellOptionsGoodTest : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ShellOptionsGoodTest, FillsTheOptions) {
    ShellOptions options;
    Parsed parsed = ParseArgs(GetParam().args, options);
    EXPECT_EQ(parsed.status, std::nullopt) << parsed.err;
    EXPECT_EQ(parsed.err, "");
    // Comparing the fields singly makes a failure name the option that is wrong. An option added
    // to ShellOptions is checked by these rows only once it has a line here.
    const ShellOptions& expected = GetParam().expected;
    EXPECT_EQ(options.settingsFile, expected.settingsFile);
    EXPECT_EQ(options.dataDir, expected.dataDir);
    EXPECT_EQ(options.logFile, expected.logFile);
    EXPECT_EQ(options.nativeFile, expected.nativeFile);
    EXPECT_EQ(options.frames, expected.frames);
    EXPECT_EQ(options.logLevel, expected.logLevel);
    EXPECT_EQ(options.window, expected.window);
    EXPECT_EQ(options.untilStarted, expected.untilStarted);
    EXPECT_EQ(options.screenWidth, expected.screenWidth);
    EXPECT_EQ(options.screenHeight, expected.screenHeight);
    EXPECT_EQ(options.frameTimes, expected.frameTimes);
}

// Two rows expect nothing beyond the common values: saying --headless is the same as leaving it
// out, and of two --settings values the later one counts, so "a.json" gives way to "s.json".
INSTANTIATE_TEST_SUITE_P(
    Lines, ShellOptionsGoodTest,
    ::testing::Values(
        GoodLine{"SettingsOnly", {"--settings", "s.json", "--data-dir", "/tmp/d"}, Expect([](ShellOptions&) {})},
        GoodLine{"ValuesAfterSpaces",
                 {"--settings", "s.json", "--data-dir", "/tmp/d", "--window", "--frames", "90", "--until-started",
                  "--log-level", "warning", "--log-file", "/tmp/l.log", "--native", "n.json"},
                 Expect([](ShellOptions& o) {
                     o.window = true;
                     o.frames = 90;
                     o.untilStarted = true;
                     o.logLevel = "warning";
                     o.logFile = "/tmp/l.log";
                     o.nativeFile = "n.json";
                 })},
        GoodLine{"ValuesAfterEqualsSigns",
                 {"--settings=s.json", "--data-dir=/tmp/d", "--frames=90", "--log-level=debug", "--native=n.json"},
                 Expect([](ShellOptions& o) {
                     o.frames = 90;
                     o.logLevel = "debug";
                     o.nativeFile = "n.json";
                 })},
        GoodLine{"ScreenAndFrameTimes",
                 {"--settings", "s.json", "--data-dir", "/tmp/d", "--screen", "1080x1920", "--frame-times"},
                 Expect([](ShellOptions& o) {
                     // From "1080x1920": the width stands before the x, the height after it.
                     o.screenWidth = 1080;
                     o.screenHeight = 1920;
                     o.frameTimes = true;
                 })},
        GoodLine{"HeadlessSaidAloud", {"--headless", "--settings", "s.json", "--data-dir", "/tmp/d"},
                 Expect([](ShellOptions&) {})},
        GoodLine{"LastValueWins", {"--settings", "a.json", "--settings", "s.json", "--data-dir=/tmp/d"},
                 Expect([](ShellOptions&) {})}),
    [](const auto& test) { return std::string(test.param.name); });

// The log is state, not data: under $XDG_STATE_HOME, whose relative values the XDG rules ignore.
TEST(ShellOptionsTest, TheLogLivesUnderTheStateDirectoryByDefault) {
    const char* home = std::getenv("HOME");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    const std::string savedHome = home ? home : "";
    setenv("HOME", "/home/someone", 1);
    struct StateCase {
        const char* value;  // nullptr: unset
        const char* expected;
    };
    // The absolute value is used as it stands. The relative one and the unset one must give the
    // same path below HOME, which shows that a relative value is ignored and not joined to the
    // working directory.
    const StateCase cases[] = {
        {"/var/state", "/var/state/brindlemoor/brindle-shell.log"},
        {"relative/state", "/home/someone/.local/state/brindlemoor/brindle-shell.log"},
        {nullptr, "/home/someone/.local/state/brindlemoor/brindle-shell.log"},
    };
    for (const StateCase& c : cases) {
        // The variable is set or removed in each round, so no case sees the value of the one
        // before.
        if (c.value) setenv("XDG_STATE_HOME", c.value, 1); else unsetenv("XDG_STATE_HOME");
        ShellOptions options;
        ParseArgs({"--settings", "s.json", "--data-dir", "/tmp/d"}, options);
        EXPECT_EQ(options.LogPath(), c.expected) << (c.value ? c.value : "unset");
        // Without --log-level the option stays empty, which is distinct from any named level.
        EXPECT_FALSE(options.logLevel);
    }
    unsetenv("XDG_STATE_HOME");
    // The data directory follows the same rule: the relative value is dropped in favour of the
    // fallback below HOME.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(ShellOptions::DefaultDataDir(), "/home/someone/.local/share/brindlemoor");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", savedHome.c_str(), 1);
}

struct DataDirCase {
    const char* name;
    const char* given;
    std::filesystem::path expected;  // relative: below the working directory
};

void PrintTo(const DataDirCase& c, std::ostream* out) { *out << c.name; }

class ShellOptionsDataDirTest : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(ShellOptionsDataDirTest, TheDataDirectoryIsAbsolute) {
    ShellOptions options;
    ParseArgs({"--settings", "s.json", "--data-dir", GetParam().given}, options);
    EXPECT_TRUE(options.dataDir.is_absolute()) << options.dataDir;
    // Joining with an absolute path yields that path alone, so "/tmp/d" stays as it is while
    // "data" lands below the working directory. Paths compare by their elements, not by what is on
    // disk, so "./a/../data dir" matches only if the parse has already folded the dots away.
    EXPECT_EQ(options.dataDir, std::filesystem::current_path() / GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellOptionsDataDirTest,
                         ::testing::Values(DataDirCase{"Absolute", "/tmp/d", "/tmp/d"},
                                           DataDirCase{"Relative", "data", "data"},
                                           DataDirCase{"DotSegments", "./a/../data dir", "data dir"}),
                         [](const auto& test) { return std::string(test.param.name); });

// A bad line ends the shell with status 2 and one message naming the problem.
struct BadLine {
    const char* name;
    std::vector<std::string> args;
    // A part of the message, not the whole of it: the test checks the prefix and the pointer to
    // --help separately.
    std::string problem;
};

void PrintTo(const BadLine& c, std::ostream* out) { *out << c.name; }

class ShellOptionsBadTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ShellOptionsBadTest, NamesTheProblemOnStderr) {
    ShellOptions options;
    Parsed parsed = ParseArgs(GetParam().args, options);
    EXPECT_EQ(parsed.status, 2);
    // The message belongs on the error stream alone, so a script reading the output gets nothing
    // from a bad line.
    EXPECT_EQ(parsed.out, "");
    EXPECT_THAT(parsed.err, HasSubstr(GetParam().problem));
    EXPECT_THAT(parsed.err, StartsWith("brindle-shell: "));
    EXPECT_THAT(parsed.err, HasSubstr("(see brindle-shell --help)"));
}

// Most rows name a settings file, so that the complaint about a missing one cannot stand in for
// the problem under test. The number rows probe the edges: "0" is whole but not positive, "5x"
// starts as a number but does not end as one, 5000 is above the limit of 4096, and a width of 0 is
// below the minimum of 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShellOptionsBadTest,
    ::testing::Values(
        BadLine{"NoSettings", {}, "--settings is required"},
        BadLine{"SettingsWithoutValue", {"--settings"}, "--settings"},
        BadLine{"ZeroFrames", {"--settings", "s", "--frames", "0"}, "must be a positive whole number, not \"0\""},
        BadLine{"FramesNotANumber", {"--settings", "s", "--frames=5x"}, "must be a positive whole number, not \"5x\""},
        BadLine{"ScreenWithoutHeight", {"--settings", "s", "--screen", "1080"}, "must be WIDTHxHEIGHT in pixels"},
        BadLine{"ScreenTooWide", {"--settings", "s", "--screen=5000x100"}, "(each 1 to 4096), not \"5000x100\""},
        BadLine{"ScreenOfNothing", {"--settings", "s", "--screen", "0x960"}, "not \"0x960\""},
        BadLine{"ScreenWithSpace", {"--settings", "s", "--screen", "540 x960"}, "not \"540 x960\""},
        BadLine{"UnknownLevel", {"--settings", "s", "--log-level", "loud"}, "loud not in {debug,info,warning,error}"},
        BadLine{"HeadlessAndWindow", {"--settings", "s", "--headless", "--window"}, "excludes"},
        BadLine{"FlagGivenAValue", {"--settings=s.json", "--window=yes"}, "window was given a disallowed flag override"},
        BadLine{"UnknownOption", {"--settings", "s", "--fast"}, "not expected: --fast"},
        BadLine{"UnknownOptionWithValue", {"--settings=s.json", "--loud=yes"}, "--loud=yes"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ShellOptionsTest, HelpAndVersionNeedNoSettings) {
    const struct {
        const char* flag;
        const char* said;
    } cases[] = {
        {"--help", "--settings FILE"},
        {"-h", "--log-level LEVEL"},
        {"--version", "(package version 116)"},
    };
    for (const auto& c : cases) {
        ShellOptions options;
        Parsed parsed = ParseArgs({c.flag}, options);
        // Zero and not empty: the shell has to end here, although nothing is wrong. The lines have
        // no --settings, so these flags must be handled before that requirement is enforced.
        EXPECT_EQ(parsed.status, 0) << c.flag;
        EXPECT_THAT(parsed.out, HasSubstr(c.said)) << c.flag;
        EXPECT_EQ(parsed.err, "") << c.flag;
    }
}

TEST(ShellOptionsTest, DefaultDataDirectoryFollowsXdg) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The text is kept in a string of its own; the pointer is later used just to tell whether the
    // variable was set.
    std::string restore = saved ? saved : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(ShellOptions::DefaultDataDir(), "/xdg/data/brindlemoor");
    // With the variable gone, the fallback is built from HOME, which is why HOME is replaced as
    // well.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(ShellOptions::DefaultDataDir(), "/home/player/.local/share/brindlemoor");
    // Put back only if it was there, since an empty value is not the same as no value.
    if (saved) setenv("XDG_DATA_HOME", restore.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace brindle
