/*
 * Drives the log file in two ways: inside the test process, to check rotation by size and
 * appending across runs, and in a forked child that is killed, to check what has reached the file
 * when no normal end can flush it. The kill tests share one body, fed by the KillCase rows: the
 * child runs the row's function, reports that its lines are logged and idles, and the parent then
 * kills it and reads the file. The report has to come before the kill, or a line could be missing
 * through timing instead of buffering.
 */
#include "app/LogFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemClock.h"

namespace brindle {
namespace {

std::string Read(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, so a test expecting text in it fails
    // at its search.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Lines of about 60 bytes into a file rotated at 200: each file takes four lines, so 18 lines
// make 0-3 (dropped), 4-7 (.3), 8-11 (.2), 12-15 (.1) and 16-17 (the current file).
TEST(LogFileTest, RotatesBySizeKeepingTheNewestFilesAndDroppingTheOldest) {
    test::TempDir dir;
    const auto path = dir.Path() / "logs" / "brindle-shell.log";
    {
        // The inner block ends the log's life before the files are read back.
        LogFile log(path, 200, 3);
        for (int i = 0; i < 18; ++i) log.Write(LogLevel::Info, "line " + std::to_string(i) + std::string(20, '.'));
    }
    const std::string current = Read(path);
    EXPECT_LT(current.size(), 200u);
    EXPECT_NE(current.find("line 16."), std::string::npos);
    EXPECT_NE(current.find("line 17."), std::string::npos);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(std::filesystem::exists(path.string() + "." + std::to_string(n))) << n;
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".4"));
    EXPECT_NE(Read(path.string() + ".1").find("line 12."), std::string::npos);
    EXPECT_NE(Read(path.string() + ".1").find("line 15."), std::string::npos);
    EXPECT_NE(Read(path.string() + ".3").find("line 4."), std::string::npos);
    EXPECT_EQ(Read(path.string() + ".3").find("line 3."), std::string::npos);
}

TEST(LogFileTest, ALaterRunAppendsToTheSameFile) {
    test::TempDir dir;
    const auto path = dir.Path() / "brindle-shell.log";
    // The temporary is destroyed at the end of the statement, so the next one opens a file that
    // already exists, as a second run would.
    LogFile(path).Write(LogLevel::Info, "first run");
    LogFile(path).Write(LogLevel::Debug, "second run");
    const std::string text = Read(path);
    EXPECT_NE(text.find("[info] first run"), std::string::npos);
    EXPECT_NE(text.find("[debug] second run"), std::string::npos);
}

// What a process killed with SIGKILL leaves in its log: the lines it wrote,
// and which of them reached the file before the kill.
struct KillCase {
    const char* name;
    // Logs its lines (in a forked child, the log going to `path`), then the child is killed.
    void (*body)(const std::filesystem::path& path);
    std::vector<const char*> kept;
    std::vector<const char*> lost;
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

// The sink stays open until the kill: nothing is flushed by a normal end.
LogFile* OpenedLog(const std::filesystem::path& path) {
    // The bodies leave it undeleted, since a destructor run before the kill could flush the file
    // and hide a lost line.
    auto* log = new LogFile(path);
    Log::SetConsoleEnabled(false);
    Log::AddSink(log);
    return log;
}

void UnbatchedLines(const std::filesystem::path& path) {
    OpenedLog(path);
    Log::Info("one");
    Log::Info("two");
}

void BatchedLinesOfAFrameNotYetFlushed(const std::filesystem::path& path) {
    OpenedLog(path);
    Log::Batch(true);
    Log::Info("one");
    Log::Info("two");
}

// The level is a template argument because the body is held as a plain function pointer, which
// cannot carry a captured value.
template <LogLevel kLevel>
void ALineAtLevelAfterBatchedLines(const std::filesystem::path& path) {
    OpenedLog(path);
    Log::Batch(true);
    Log::Info("one");
    Log::Info("two");
    Log::Write(kLevel, "urgent");
    Log::Info("after");
}

void AFrameOfTheEngine(const std::filesystem::path& path) {
    OpenedLog(path);
    auto* engine = new Engine(std::make_unique<SystemClock>());
    Log::Info("one");
    engine->RunFrame();
    // Logged between the frame and the wait, so it survives only if the wait flushes too. The line
    // after the wait is expected to be lost, which shows that batching is still on by then.
    Log::Info("two");
    engine->Idle();
    Log::Info("after");
}

// The console: info on stdout, warnings on stderr, both into one file.
void ConsoleStreamsInOneFile(const std::filesystem::path& path) {
    // After the dup2 calls both streams write to one open file, so the order of the text there is
    // the order in which the streams were flushed.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    Log::SetConsoleEnabled(true);
    Log::Batch(true);
    Log::Info("one");
    Log::Warning("urgent");
    Log::Info("after");
}

class LogKillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(LogKillTest, AKilledProcessKeepsEveryLineUpToItsLastFlushAndEveryLineBeforeAWarning) {
    test::TempDir dir;
    const auto path = dir.Path() / "shell.log";
    test::ChildProcess child([&](const test::ChildProcess::Report& report) {
        GetParam().body(path);
        report(1);
        test::ChildProcess::IdleUntilKilled();
    });
    ASSERT_EQ(child.NextReport(), 1);
    ASSERT_TRUE(child.Kill());
    const std::string text = Read(path);
    std::size_t at = 0;
    for (const char* line : GetParam().kept) {
        // The newline makes a match mean that the line arrived to its very end.
        std::size_t found = text.find(std::string(line) + "\n", at);
        EXPECT_NE(found, std::string::npos) << line << " (in order) in:\n" << text;
        // The next search starts at this match, which enforces the order. After a miss the
        // position stays, so the remaining lines are still looked for.
        if (found != std::string::npos) at = found;
    }
    for (const char* line : GetParam().lost) EXPECT_EQ(text.find(std::string(line) + "\n"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Kills, LogKillTest,
    ::testing::Values(
        KillCase{"UnbatchedLinesAreKept", UnbatchedLines, {"] one", "] two"}, {}},
        KillCase{"BatchedLinesOfAnUnflushedFrameAreLost", BatchedLinesOfAFrameNotYetFlushed, {}, {"one", "two"}},
        KillCase{"AWarningKeepsTheLinesBeforeIt", ALineAtLevelAfterBatchedLines<LogLevel::Warning>,
                 {"[info] one", "[info] two", "[warning] urgent"}, {"after"}},
        KillCase{"AnErrorKeepsTheLinesBeforeIt", ALineAtLevelAfterBatchedLines<LogLevel::Error>,
                 {"[info] one", "[info] two", "[error] urgent"}, {"after"}},
        KillCase{"TheEngineFlushesAfterEachFrameAndEachWait", AFrameOfTheEngine, {"] one", "] two"}, {"after"}},
        KillCase{"TheConsoleKeepsItsOrderAcrossStreams", ConsoleStreamsInOneFile, {"[info] one", "[warning] urgent"},
                 {"after"}}),
    [](const ::testing::TestParamInfo<KillCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace brindle
