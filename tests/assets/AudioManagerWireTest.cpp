// The switch messages over a real connection to the dev game server, which
// answers a settings save with the settings it keeps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DevServerProcess.h"
#include "LiveEngine.h"
#include "assets/AudioManager.h"

namespace brindle::test {
namespace {

// Shows that the messages survive the whole way to a server and back, where the settings test
// stops at the queue.
TEST(AudioManagerWireTest, EverySwitchReachesTheGameServerAsASettingsSave) {
    DevServerOptions options;
    options.subcommand = "game";
    options.serveRoot = false;
    DevServerProcess server(options);
    LiveEngine live(server.CaFile().string());
    auto* conn = live.engine().CreateNode("ConnManager")->AddComponent<ConnManager>(
        live.Links(), -1, Json::GetString(server.ReadyInfo(), "ws").value());
    conn->Init({});
    // The connection has to be up before the switches are flipped, so that the test covers sending
    // and not only queuing.
    ASSERT_TRUE(live.RunUntil([&] { return conn->IsConnected(); }, 10));
    conn->WillEnterMain();
    auto* audio = live.engine().CreateNode("AudioManager")->AddComponent<AudioManager>();

    audio->SwitchMusic();
    audio->SwitchSoundEffect();
    audio->SwitchVibrate();
    // Waits for three answers, one for each switch.
    ASSERT_TRUE(live.RunUntil([&] { return live.received.size() == 3; }, 10));
    // Each answer repeats the key and the new value, then adds the result. Comparing the whole
    // list checks the text and also that answers come in the order of the flips.
    const std::vector<std::string> expected{
        R"({"key":"ismusic","value":false,"module":"setting","action":"save","ret":0,"msg":"ok"})",
        R"({"key":"issoundeffect","value":false,"module":"setting","action":"save","ret":0,"msg":"ok"})",
        R"({"key":"isvibrate","value":false,"module":"setting","action":"save","ret":0,"msg":"ok"})"};
    EXPECT_EQ(live.received, expected);
}

}  // namespace
}  // namespace brindle::test
