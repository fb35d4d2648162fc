#include "app/LogFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "TempDir.h"

namespace brindle {
namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Lines of about 60 bytes into a file rotated at 200: each file takes four lines, so 18 lines
// make 0-3 (dropped), 4-7 (.3), 8-11 (.2), 12-15 (.1) and 16-17 (the current file).
TEST(LogFileTest, RotatesBySizeKeepingTheNewestFilesAndDroppingTheOldest) {
    test::TempDir dir;
    const auto path = dir.Path() / "logs" / "brindle-shell.log";
    {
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
    LogFile(path).Write(LogLevel::Info, "first run");
    LogFile(path).Write(LogLevel::Debug, "second run");
    const std::string text = Read(path);
    EXPECT_NE(text.find("[info] first run"), std::string::npos);
    EXPECT_NE(text.find("[debug] second run"), std::string::npos);
}

}  // namespace
}  // namespace brindle
