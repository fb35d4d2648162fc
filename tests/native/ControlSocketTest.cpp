// The developer's console: answers sent to a running shell's socket, by the
// client class and by the brindle-native program, reach the named objects.

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

#include <future>

#include "NativeFixture.h"
#include "native/APIManager.h"
#include "platform/native/NativeControlClient.h"
#include "platform/native/NativeControlSocket.h"

namespace brindle::test {
namespace {

// Drives the developer's console end to end: a line of JSON goes in at the socket in the engine's
// data directory, and the script calls it causes come out in the fixture's `calls`. The client
// blocks until it has its reply, so Send puts it on a second thread while the test's own thread
// keeps running frames. The bad-line suite reuses this set-up and expects an error reply with no
// delivery. The remaining tests look at how the console takes its path and at the command-line
// program, started through a shell.
class ControlSocketTest : public NativeFixture {
protected:
    // The base fixture has already built the engine and `native`, which the console takes by
    // reference. AddService takes ownership, so `console` is only a borrowed pointer.
    ControlSocketTest() {
        Add<APIManager>("APIManager", Entry(), "wx0123456789abcdef", "0123456789abcdef0123456789abcdef");
        console = static_cast<NativeControlSocket*>(t.engine().AddService(
            std::make_unique<NativeControlSocket>(*native, NativeControlSocket::PathIn(t.dir().Path()))));
    }

    // Runs the client on a second thread while the engine runs frames here.
    template <typename Result>
    Result WhileRunning(std::function<Result()> client) {
        // The wait gives the client a millisecond at a time, and each timeout runs one frame. A
        // client that never returns would keep this loop going forever.
        auto reply = std::async(std::launch::async, std::move(client));
        while (reply.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) t.engine().RunFrames(1);
        // The reply can be back before the answer has been pumped to its object, so one more frame
        // runs before the caller looks at `calls`.
        t.engine().RunFrames(1);
        // An exception thrown by the client on its thread is rethrown here, on the test's thread.
        return reply.get();
    }

    // Path and line are captured by value, so the second thread touches neither the fixture nor
    // the caller's string.
    std::string Send(const std::string& line) {
        const auto socket = NativeControlSocket::PathIn(t.dir().Path());
        return WhileRunning<std::string>([socket, line] { return NativeControlClient::Send(socket, line); });
    }

    NativeControlSocket* console = nullptr;
};

TEST_F(ControlSocketTest, AnAnswerReachesTheNamedObjectOnTheMainThread) {
    // Without a listening console the sends below could not succeed, so the test stops here.
    ASSERT_TRUE(console->IsListening());
    EXPECT_EQ(Send(R"({"to":"APIManager.ReceiveWechatOpenId","text":"A,|split|,B"})"), "ok");
    EXPECT_EQ(calls, (std::vector<std::string>{"ReceiveOpenId(1,'A','B')"}));
    EXPECT_EQ(log.Count(LogLevel::Info, "native console: answer for APIManager.ReceiveWechatOpenId"), 1);
}

TEST_F(ControlSocketTest, TheSocketIsTheUsersAlone) {
    struct stat info {};
    ASSERT_EQ(::stat(NativeControlSocket::PathIn(t.dir().Path()).c_str(), &info), 0);
    // The mask drops the file type bits; 0600 leaves read and write to the owner and nothing to
    // group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

struct BadLine {
    const char* name;
    std::string line;
    std::string reply;
};

void PrintTo(const BadLine& c, std::ostream* out) { *out << c.name; }

class ControlSocketBadLineTest : public ControlSocketTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(ControlSocketBadLineTest, IsRefusedAndNothingIsDelivered) {
    const std::string reply = Send(GetParam().line);
    // Only the start is compared, so a reply may go on with details: "error: not JSON" checks the
    // first 15 characters.
    EXPECT_EQ(reply.substr(0, GetParam().reply.size()), GetParam().reply) << reply;
    EXPECT_TRUE(calls.empty());
    // Empty `calls` alone would miss an answer that was accepted and is still waiting for its
    // delay.
    EXPECT_EQ(native->PendingAnswers(), 0u);
}

// The line of x's over the limit is not JSON either, so its reply shows that the length is judged
// before the text is parsed.
INSTANTIATE_TEST_SUITE_P(
    Lines, ControlSocketBadLineTest,
    ::testing::Values(BadLine{"Garbage", "\x01\x02 not json", "error: not JSON"},
                      BadLine{"Empty", "", "error: not JSON"},
                      BadLine{"Array", "[1]", "error: an answer is a JSON object"},
                      BadLine{"NoMethod", R"({"to":"APIManager"})", "error: \"to\" must be Object.Method"},
                      BadLine{"TextNumber", R"({"to":"A.B","text":5})", "error: \"text\" must be a string"},
                      BadLine{"NegativeDelay", R"({"to":"A.B","after":-2})",
                              "error: \"after\" must be a number of seconds, 0 or more"},
                      BadLine{"OverTheLimit", std::string(NativeControlSocket::MaxLineBytes + 10, 'x'),
                              "error: line too long"}),
    [](const ::testing::TestParamInfo<BadLine>& param) { return std::string(param.param.name); });

TEST_F(ControlSocketTest, AVeryLongAnswerUnderTheLimitArrivesWhole) {
    const std::string openId(1000000, 'o');
    EXPECT_EQ(Send(R"({"to":"APIManager.ReceiveWechatOpenId","text":")" + openId + R"(,|split|,B"})"), "ok");
    EXPECT_EQ(calls, (std::vector<std::string>{"ReceiveOpenId(1,'" + openId + "','B')"}));
}

TEST_F(ControlSocketTest, WithoutAShellTheClientSaysSo) {
    // No frames are needed, because no socket exists at this path and the client fails without
    // waiting for an engine.
    EXPECT_THROW(NativeControlClient::Send(t.dir().Path() / "nobody.sock", "{}"), NativeControlError);
}

TEST_F(ControlSocketTest, AStaleSocketOfAKilledRunIsReplaced) {
    // Only one console per data directory at a time: the second takes over the path.
    NativeControlSocket second(*native, NativeControlSocket::PathIn(t.dir().Path()));
    EXPECT_TRUE(second.IsListening());
}

// A directory name of 120 characters is by itself longer than a Unix socket address can hold,
// which is 108 bytes on Linux. The capture is made before the console, so the line logged during
// construction is seen.
TEST(ControlSocketPathTest, APathTooLongForALocalSocketTurnsTheConsoleOff) {
    TestEngine t;
    LogCapture log;
    NativeSimulation native(t.engine(), NativeResponder());
    NativeControlSocket console(native, t.dir().Path() / std::string(120, 'd') / "native.sock");
    EXPECT_FALSE(console.IsListening());
    EXPECT_EQ(log.StartingWith("native console: the path ").size(), 1u);
}

// CommandOutput drops the exit status, so the shell appends it to the text as "exit N", and error
// output is merged in. The arguments reach the shell unquoted and must not hold spaces or special
// characters.
std::string Program(const std::string& args) {
    const char* build = std::getenv("BRINDLE_BUILD_DIR");
    const std::string binary = std::string(build ? build : ".") + "/tools/native/brindle-native";
    return CommandOutput(binary + " " + args + " 2>&1; echo \"exit $?\"");
}

TEST_F(ControlSocketTest, TheProgramSendsAnAnswerFromTheCommandLine) {
    const std::string dir = t.dir().Path().string();
    EXPECT_EQ(WhileRunning<std::string>([dir] {
                  return Program("send --data-dir " + dir + " --to APIManager.ReceiveIsWXAppInstalled --text 0");
              }),
              "ok\nexit 0\n");
    EXPECT_EQ(calls, (std::vector<std::string>{"ReceiveIsWXAppInstalled('0')"}));
    EXPECT_EQ(WhileRunning<std::string>([dir] { return Program("send --data-dir " + dir + " --to nodot"); }),
              "error: \"to\" must be Object.Method\nexit 1\n");
    // These two calls run without frames, since neither reaches the running console: the first
    // names no data directory and the second names one without a shell.
    EXPECT_NE(Program("send --to A.B").find("exit 2"), std::string::npos);
    EXPECT_NE(Program("send --data-dir " + dir + "/none --to A.B").find("exit 1"), std::string::npos);
}

}  // namespace
}  // namespace brindle::test
