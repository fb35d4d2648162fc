#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "GameJournal.h"
#include "WordGame.h"
#include "platform/json/Json.h"

namespace brindle {

// The game logic behind every connection: receipts, responses and
// completions for the request envelope, duplicate detection by sequence
// number, a few demo actions, the word puzzle and the injected faults. Thread-safe; each
// connection asks it what to answer to each text frame.
class GameServer {
public:
    struct Reply {
        std::vector<std::string> frames;  // to send, in order
        bool close = false;               // then close the connection
    };
    // What one connection has told the server: the user its last login named
    // ("" before any). A connection keeps it for its life; a restarted server
    // knows nobody until each client logs in again.
    struct Peer {
        std::string user;
    };

    GameServer(GameJournal& journal, WordGame& words) : journal_(journal), words_(words) {}

    Reply HandleFrame(const std::string& text, Peer& peer);
    // Whether a new connection is turned away now.
    bool Refusing();

    // Fault rules: "hold-receipts=N" (the next N queued requests get no
    // answer at all and are not processed), "drop-answers=N" (the next N
    // queued requests are processed but their answers are lost, as when a
    // link breaks just after the work), "close-after=N" (the connection
    // that receives the Nth frame from now closes after answering it),
    // "refuse=MS" (connections are closed at once for MS milliseconds).
    // Throws std::invalid_argument for anything else.
    void AddFault(const std::string& rule);
    // Forgets faults, processed numbers, saved settings and word progress in memory.
    void Reset();

private:
    JsonObject Respond(const std::string& cmd, const std::string& action, const JsonValue& data,
                       Peer& peer, int seq);
    JsonValue Perform(const std::string& cmd, const std::string& action, const JsonValue& data,
                      Peer& peer, int& code, std::string& codeMsg);
    JsonValue Word(const std::string& action, const JsonObject& data, const Peer& peer, int& code,
                   std::string& codeMsg);
    void Record(int seq, const JsonObject& frame, const char* outcome);

    GameJournal& journal_;
    WordGame& words_;
    std::mutex mutex_;
    // The numbers done per user (the connection's login), so a resend after a
    // reconnect is recognised; a fresh seq 1 starts a new numbering.
    std::map<std::string, std::set<int>> processed_;
    JsonObject saved_;
    int holdReceipts_ = 0;
    int dropAnswers_ = 0;
    int closeAfter_ = 0;
    std::chrono::steady_clock::time_point refuseUntil_{};
};

}  // namespace brindle
