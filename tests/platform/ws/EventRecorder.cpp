/*
 * Turns a client's callbacks into plain records that a test can check, and drives the client by
 * polling, since the test has no frame loop here.
 */
#include "EventRecorder.h"

#include <thread>

namespace brindle::test {

// The handlers capture this recorder and are not unhooked, so it must outlive any polling of the
// client.
EventRecorder::EventRecorder(WebSocketClient& client) : client_(client) {
    client.OnOpen = [this] {
        kinds.push_back("open");
        ++opens;
    };
    client.OnMessage = [this](std::string text) {
        kinds.push_back("message");
        messages.push_back(std::move(text));
    };
    client.OnError = [this](std::string text) {
        kinds.push_back("error");
        errors.push_back(std::move(text));
    };
    client.OnClose = [this](int code, std::string reason) {
        kinds.push_back("close");
        ++closes;
        closeCode = code;
        closeReason = std::move(reason);
    };
}

bool EventRecorder::PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Polled before the check, so events just delivered count at once.
        client_.Poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Covers a zero limit, where the loop never runs.
    return done();
}

void EventRecorder::Drain(int polls) {
    for (int i = 0; i < polls; ++i) {
        client_.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace brindle::test
