#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DevServerProcess.h"
#include "platform/json/Json.h"

namespace brindle::test {
namespace {

// A second server asked for a port the first holds stops at once and says
// which port, on stderr, with a failure status.
TEST(PortInUseTest, ASecondServerOnTheSamePortNamesThePortAndFails) {
    DevServerProcess first;
    const std::int64_t port = *Json::GetInt64(first.ReadyInfo(), "http");
    const char* build = std::getenv("BRINDLE_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string command = std::string(build) + "/tools/devserver/brindle-devserver content --root " +
                                first.Root().string() + " --http-port " + std::to_string(port) +
                                " --https-port 0 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string stderrText;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) stderrText.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(stderrText.find("port " + std::to_string(port) + " on 127.0.0.1 is in use"), std::string::npos)
        << stderrText;
}

}  // namespace
}  // namespace brindle::test
