#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/ws/WebSocketClient.h"

namespace brindle::test {

// Hooks every callback of a client and keeps what arrived, in order. The
// Poll loops stop as soon as their condition holds, or after the limit.
class EventRecorder {
public:
    explicit EventRecorder(WebSocketClient& client);

    bool PollUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(5));
    bool PollUntilOpen() {
        return PollUntil([this] { return opens > 0; });
    }
    bool PollUntilClosed() {
        return PollUntil([this] { return closes > 0; });
    }
    // Polls a while longer without waiting for anything, to let stray events show.
    void Drain(int polls = 50);

    std::vector<std::string> kinds;  // "open", "message", "error", "close" in arrival order
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    int opens = 0;
    int closes = 0;
    int closeCode = 0;
    std::string closeReason;

private:
    WebSocketClient& client_;
};

}  // namespace brindle::test
