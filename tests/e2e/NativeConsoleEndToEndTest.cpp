// The shell as a process with its simulated plug-ins: the responder file
// answers the registration made at start, an answer sent by hand with
// brindle-native arrives while it runs, and the journal keeps every call.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ShellProcess.h"
#include "TempDir.h"
#include "platform/json/Json.h"
#include "platform/settings/Settings.h"

namespace brindle::test {
namespace {

// The development settings with the content server on a closed loopback
// port: the boot keeps retrying, the scene and its plug-ins run meanwhile.
std::filesystem::path WriteSettings(const TempDir& dir) {
    // Starting from the complete development settings keeps every other field as it is, including
    // the secret that the first test looks for.
    JsonObject settings = Settings::FromFile(BRINDLE_DEV_SETTINGS).Document();
    settings["ContentBaseURL"] = "https://127.0.0.1:9/";
    settings["address"] = "wss://127.0.0.1:9/vuvaroroz/api/v1/websocket";
    std::filesystem::path file = dir.Path() / "settings.json";
    std::ofstream(file) << Json::Serialize(settings);
    return file;
}

// Error output is merged into the result, so a caller that compares the whole text also notices a
// complaint. The exit status is not looked at. BRINDLE_BUILD_DIR must be set in the environment.
std::string RunNative(const std::string& args) {
    const char* build = std::getenv("BRINDLE_BUILD_DIR");
    const std::string command = std::string(build) + "/tools/native/brindle-native " + args + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char chunk[256];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    ::pclose(pipe);
    return output;
}

TEST(NativeConsoleEndToEndTest, ResponderAndHandSentAnswersReachTheRunningShell) {
    TempDir dir;
    const auto data = dir.Path() / "data";
    const auto responder = dir.Path() / "native.json";
    // The temporary stream closes the file at the end of the statement, so the rules are complete
    // on disk before the shell starts.
    std::ofstream(responder) << R"({"rules":[{"on":"RegToWx","answers":[
        {"to":"CommonManager.Log","text":"plug-in registered","after":0.2}]}]})";
    // The frame limit makes the shell end by itself; no signal is sent in this test. The message
    // sent by hand therefore has to arrive before the 240 frames are over.
    ShellProcess shell({"--settings", WriteSettings(dir).string(), "--data-dir", data.string(), "--log-file", (data / "brindle-shell.log").string(), "--native",
                        responder.string(), "--frames", "240"},
                       dir.Path() / "output.txt");
    const auto log = data / "brindle-shell.log";
    ASSERT_TRUE(WaitForText(log, "plug-in registered", 20)) << ReadFile(dir.Path() / "output.txt");
    // The command below needs the console to be listening, so sending before this line appears
    // could fail.
    ASSERT_TRUE(WaitForText(log, "native console: listening on", 5));
    EXPECT_EQ(RunNative("send --data-dir " + data.string() + " --to CommonManager.DebugLog --text 'sent by hand'"),
              "ok\n");
    // The "ok" answers only the sender; this line in the log shows that the message reached its
    // target.
    EXPECT_TRUE(WaitForText(log, "sent by hand", 10));
    // The journal and the socket are examined only after the exit, when the shell can no longer
    // write to the one or hold the other.
    EXPECT_EQ(shell.Wait(30), 0);

    std::ifstream journal(data / "native-journal.jsonl");
    std::string first;
    // The registration is made at start and must be the journal's first entry; without a line
    // there would be nothing to parse below.
    ASSERT_TRUE(std::getline(journal, first));
    const JsonValue registration = Json::Parse(first);
    // WriteSettings does not touch this field, so the value from the development file is the one
    // the shell ran with.
    const std::string secret = Settings::FromFile(BRINDLE_DEV_SETTINGS).String("appSecret");
    EXPECT_EQ(registration.at("method").as_string(), "RegToWx");
    // The journal keeps the second argument as its kind and length only: a secret of 32 characters
    // would appear as {"type":"secret","length":32}.
    EXPECT_EQ(Json::Serialize(registration.at("args").at(1)),
              R"({"type":"secret","length":)" + std::to_string(secret.size()) + "}");
    // The search covers the whole journal, so the secret must not turn up in a later entry or
    // another argument either.
    EXPECT_EQ(ReadFile(data / "native-journal.jsonl").find(secret), std::string::npos);
    EXPECT_EQ(ReadFile(log).find(secret), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data / "native.sock")) << "the console's socket goes with the shell";
}

TEST(NativeConsoleEndToEndTest, ABadResponderFileStopsTheStartWithItsReason) {
    TempDir dir;
    const auto responder = dir.Path() / "native.json";
    // The target "nodot" has no dot between object and method. The message counts from one, so
    // this first answer of the first rule is reported as "rule 1 answer 1".
    std::ofstream(responder) << R"({"rules":[{"on":"X","answers":[{"to":"nodot"}]}]})";
    ShellProcess shell({"--settings", WriteSettings(dir).string(), "--data-dir", (dir.Path() / "data").string(), "--log-file", ((dir.Path() / "data") / "brindle-shell.log").string(),
                        "--native", responder.string()},
                       dir.Path() / "output.txt");
    // The settings are the same valid ones as above, so the exit code 2 is due to the responder
    // file.
    EXPECT_EQ(shell.Wait(20), 2);
    EXPECT_NE(ReadFile(dir.Path() / "output.txt").find("rule 1 answer 1: \"to\" must be Object.Method"),
              std::string::npos)
        << ReadFile(dir.Path() / "output.txt");
}

}  // namespace
}  // namespace brindle::test
