#include "app/ShellOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace brindle {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> ParseArgs(std::vector<std::string> args, ShellOptions& options) {
    args.insert(args.begin(), "brindle-shell");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    return ShellOptions::Parse(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(ShellOptionsTest, ValuesMayFollowAnEqualsSign) {
    ShellOptions options;
    auto problems = ParseArgs({"--settings=s.json", "--data-dir=/tmp/d", "--frames=90", "--log-level=debug"}, options);
    EXPECT_THAT(problems, ElementsAre());
    EXPECT_EQ(options.settingsFile, "s.json");
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.frames, 90);
    EXPECT_EQ(options.logLevel, "debug");
    EXPECT_THAT(ParseArgs({"--settings=s.json", "--window=yes"}, options), ElementsAre("--window takes no value"));
    EXPECT_THAT(ParseArgs({"--settings=s.json", "--loud=yes"}, options), ElementsAre("unknown option --loud (see --help)"));
}

TEST(ShellOptionsTest, ReadsAFullCommandLine) {
    ShellOptions options;
    auto problems = ParseArgs({"--settings", "s.json", "--data-dir", "/tmp/d", "--window", "--frames", "90",
                               "--until-started", "--log-level", "warning", "--log-file", "/tmp/l.log"},
                              options);
    EXPECT_THAT(problems, ElementsAre());
    EXPECT_EQ(options.settingsFile, "s.json");
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_TRUE(options.window);
    EXPECT_EQ(options.frames, 90);
    EXPECT_TRUE(options.untilStarted);
    EXPECT_EQ(options.logLevel, "warning");
    EXPECT_EQ(options.LogPath(), "/tmp/l.log");
}

// The log is state, not data: under $XDG_STATE_HOME, whose relative values the XDG rules ignore.
TEST(ShellOptionsTest, TheLogLivesUnderTheStateDirectoryByDefault) {
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("HOME", "/home/someone", 1);
    struct StateCase {
        const char* value;  // nullptr: unset
        const char* expected;
    };
    const StateCase cases[] = {
        {"/var/state", "/var/state/brindlemoor/brindle-shell.log"},
        {"relative/state", "/home/someone/.local/state/brindlemoor/brindle-shell.log"},
        {nullptr, "/home/someone/.local/state/brindlemoor/brindle-shell.log"},
    };
    for (const StateCase& c : cases) {
        if (c.value) setenv("XDG_STATE_HOME", c.value, 1); else unsetenv("XDG_STATE_HOME");
        ShellOptions options;
        ParseArgs({"--settings", "s.json", "--data-dir", "/tmp/d"}, options);
        EXPECT_EQ(options.LogPath(), c.expected) << (c.value ? c.value : "unset");
        EXPECT_FALSE(options.logLevel);
    }
    unsetenv("XDG_STATE_HOME");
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
    EXPECT_EQ(options.dataDir, std::filesystem::current_path() / GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellOptionsDataDirTest,
                         ::testing::Values(DataDirCase{"Absolute", "/tmp/d", "/tmp/d"},
                                           DataDirCase{"Relative", "data", "data"},
                                           DataDirCase{"DotSegments", "./a/../data dir", "data dir"}),
                         [](const auto& test) { return std::string(test.param.name); });

struct BadLine {
    std::vector<std::string> args;
    std::string problem;
};

void PrintTo(const BadLine& c, std::ostream* out) { *out << c.problem; }

class ShellOptionsBadTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ShellOptionsBadTest, NamesTheProblem) {
    ShellOptions options;
    EXPECT_THAT(ParseArgs(GetParam().args, options), ElementsAre(GetParam().problem));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShellOptionsBadTest,
    ::testing::Values(BadLine{{}, "--settings FILE is required"},
                      BadLine{{"--settings"}, "--settings needs a value"},
                      BadLine{{"--settings", "s", "--frames", "0"}, "--frames must be a positive whole number, not \"0\""},
                      BadLine{{"--settings", "s", "--frames", "5x"}, "--frames must be a positive whole number, not \"5x\""},
                      BadLine{{"--settings", "s", "--log-level", "loud"},
                              "--log-level must be debug, info, warning or error, not \"loud\""},
                      BadLine{{"--settings", "s", "--headless", "--window"}, "--headless and --window exclude each other"},
                      BadLine{{"--settings", "s", "--fast"}, "unknown option --fast (see --help)"}));

TEST(ShellOptionsTest, HelpAndVersionNeedNoSettings) {
    for (const char* flag : {"--help", "--version"}) {
        ShellOptions options;
        EXPECT_THAT(ParseArgs({flag}, options), ElementsAre()) << flag;
    }
}

TEST(ShellOptionsTest, DefaultDataDirectoryFollowsXdg) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    std::string restore = saved ? saved : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(ShellOptions::DefaultDataDir(), "/xdg/data/brindlemoor");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(ShellOptions::DefaultDataDir(), "/home/player/.local/share/brindlemoor");
    if (saved) setenv("XDG_DATA_HOME", restore.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace brindle
