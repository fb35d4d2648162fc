// brindle-devserver's command line as written by hand: help and the version
// wherever asked, a bad line named on stderr with status 2, and values after
// an equals sign as after a space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CurlClient.h"
#include "DevServerProcess.h"
#include "ProgramRun.h"
#include "TempDir.h"

namespace brindle::test {
namespace {

using Line = ProgramLine;

// Taking the Line as a parameter makes every row below a test of its own, reported under its name.
class DevServerCommandLineTest : public ::testing::TestWithParam<Line> {};

TEST_P(DevServerCommandLineTest, EndsWithTheStatusAndTheText) {
    TempDir dir;
    std::vector<std::string> args = GetParam().args;
    // The directory's name is known only at run time, so the table writes ROOT for it. Only a
    // whole argument is replaced: the pair "--root", "ROOT" gets the path, while "--root=ROOT"
    // reaches the program as it stands.
    for (std::string& arg : args) {
        if (arg == "ROOT") arg = dir.Path().string();
    }
    // Run waits for the program to end, so a row must hold a command line that makes the server
    // exit; one that starts it listening would hang the test.
    ProgramRun::ExpectEnding(ProgramRun::Run(ProgramRun::Built("tools/devserver/brindle-devserver"), args),
                             GetParam());
}

// Rows with status 2 leave the stdout text empty, which matches anything, while the empty stderr
// text of the status 0 rows demands silence there. Row names become test names, so they must be
// unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, DevServerCommandLineTest,
    ::testing::Values(
        Line{"Help", {"--help"}, 0, "content", ""},
        Line{"ContentHelp", {"content", "--help"}, 0, "--root DIR", ""},
        Line{"GameHelp", {"game", "-h"}, 0, "--http-port N=10080", ""},
        Line{"Version", {"--version"}, 0, "brindle-devserver ", ""},
        Line{"NoCommand", {}, 2, "", "Usage: brindle-devserver"},
        Line{"UnknownCommand", {"lobby"}, 2, "", "brindle-devserver: The following argument was not expected: lobby"},
        Line{"UnknownOption", {"game", "--root=ROOT"}, 2, "", "brindle-devserver game: The following argument"},
        Line{"RootMissing", {"content", "--http-port", "0"}, 2, "", "brindle-devserver content: --root is required"},
        Line{"RootNotAFolder", {"content", "--root=/nonexistent/folder"}, 2, "", "--root /nonexistent/folder is not a directory"},
        Line{"PortTooLarge", {"content", "--root", "ROOT", "--http-port=70000"}, 2, "", "--http-port = 70000"},
        Line{"PortNotANumber", {"game", "--https-port", "ws"}, 2, "", "--https-port = ws"},
        Line{"ValueMissing", {"game", "--journal"}, 2, "", "--journal"},
        Line{"BadContentFault", {"content", "--root", "ROOT", "--http-port=0", "--fault", "/a:explode"}, 2, "",
             "brindle-devserver content: unknown fault option"},
        Line{"BadGameFault", {"game", "--http-port=0", "--fault=hold-receipts=many"}, 2, "",
             "brindle-devserver game: bad game fault rule"}),
    [](const auto& test) { return std::string(test.param.name); });

// A server started with its values after equals signs listens where told and
// keeps every repeated fault rule.
TEST(DevServerCommandLineGoodTest, ValuesAfterEqualsSignsAndRepeatedRulesAreTaken) {
    DevServerProcess server(DevServerOptions{
        .extraArgs = {"--fault=/a.txt:fail=1:status=503", "--fault=/b.txt:fail=1:status=404"}});
    server.WriteFile("a.txt", "A");
    // The file exists, so a 404 for it can come only from the second rule, and the 503 for the
    // other shows that the first rule was kept too.
    server.WriteFile("b.txt", "B");
    CurlClient client;
    EXPECT_EQ(client.Get(server.HttpUrl("/a.txt")).status, 503);
    EXPECT_EQ(client.Get(server.HttpUrl("/b.txt")).status, 404);
    // With fail=1 the first request used the rule up, so this one gets the file.
    EXPECT_EQ(client.Get(server.HttpUrl("/a.txt")).body, "A");
}

}  // namespace
}  // namespace brindle::test
