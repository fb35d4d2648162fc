/*
 * Runs a ConnManager against an in-memory server and a recording script host, so that a test can
 * drive it frame by frame. Make or Ready attaches the manager to the node built in SetUp, Push
 * delivers text as the server would, and the outcome is read back from server.sent, the queue, the
 * stored preference text and the recorded calls. Make or Ready has to run before any helper that
 * reads conn, and Push also needs a socket to exist.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeConnSocket.h"
#include "SceneTimers.h"
#include "TestEngine.h"
#include "assets/TimerManager.h"
#include "net/ConnManager.h"
#include "platform/json/Json.h"
#include "platform/log/LogCapture.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle::test {

// A connection manager on a test engine, with a fake socket and a script
// host that records what it is asked. Frames advance the manual clock.
class ConnHarness : public ::testing::Test {
protected:
    void SetUp() override {
        t.engine().CreateNode("Timers")->AddComponent<TimerManager>();
        node = t.engine().CreateNode("Conn");
    }

    // A fake socket, a script host that records, and the scene's timers.
    ConnLinks Links() {
        ConnLinks links;
        // Each socket gets the same server object, so its counts and sent frames carry on across
        // reconnects.
        links.socketFactory = [this](const std::string& url) { return std::make_unique<FakeConnSocket>(server, url); };
        links.scriptHost = {
            [this] { return mainStarted; },
            [this](const std::string& className, const std::string& method) {
                calls.push_back(className + "." + method);
                // The call is recorded before the hook runs, so a hook that re-enters the manager
                // already finds it in calls.
                if (onCall) onCall(method);
            },
            [this](const std::string& text) { received.push_back(text); },
        };
        links.timers = SceneTimers();
        links.settings.remoteServerHost = "game.test";
        links.settings.localServerHost = "10.0.0.5";
        return links;
    }

    ConnManager& Make(int addressType = 0, std::string address = "") {
        conn = node->AddComponent<ConnManager>(Links(), addressType, std::move(address));
        return *conn;
    }

    // Connected, logged in and past the main-screen gate: queued frames flow.
    ConnManager& Ready() {
        Make();
        conn->Init([this] { ++opens; });
        // The open is reported from the frame update, so one frame must pass before the connection
        // is up.
        Frame();
        conn->WillEnterMain();
        return *conn;
    }

    void Frame(int count = 1) { t.engine().RunFrames(count); }
    void Push(const std::string& text) {
        ASSERT_NE(server.socket, nullptr);
        server.socket->Push(text);
        Frame();
    }
    std::vector<int> SentSeqs() const {
        std::vector<int> seqs;
        for (const auto& text : server.sent) {
            const JsonObject frame = Json::Parse(text).as_object();
            // A frame sent without a seq, as SendImmediate does, is listed as 0.
            seqs.push_back(frame.contains("seq") ? *Json::GetInt32(frame, "seq") : 0);
        }
        return seqs;
    }
    std::vector<int> QueuedSeqs() const {
        std::vector<int> seqs;
        for (const auto& entry : conn->ToBeSendMsgs()) {
            seqs.push_back(*Json::GetInt32(*Json::GetObject(entry.as_object(), "config"), "seq"));
        }
        return seqs;
    }
    // The default tells a key that was never written from an empty queue, which is stored as "[]".
    std::string Stored() { return t.engine().Prefs().GetString("toBeSendMsgsKey", "<none>"); }
    int Count(const std::string& call) const {
        return static_cast<int>(
            std::count(calls.begin(), calls.end(), "HotFix_Project.Main." + call));
    }

    static std::string Request(const std::string& action) {
        return R"({"module":"demo","action":")" + action + R"("})";
    }

    LogCapture log;
    TestEngine t;
    FakeServer server;
    SceneNode* node = nullptr;
    ConnManager* conn = nullptr;
    // Read through the link at each query, so a test may change it after Make.
    bool mainStarted = true;
    int opens = 0;
    std::vector<std::string> calls;
    std::vector<std::string> received;
    std::function<void(const std::string&)> onCall;
};

}  // namespace brindle::test
