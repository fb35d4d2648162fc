#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/ConnSocket.h"

namespace brindle::test {

// What the fake sockets of one test share: the script of the "server" and
// everything the client did.
struct FakeServer {
    bool accept = true;  // connect attempts open; otherwise they fail with a close
    int connects = 0;
    int closes = 0;  // CloseAsync calls
    std::vector<std::string> urls;
    std::vector<std::string> sent;
    class FakeConnSocket* socket = nullptr;  // the last one made
};

// A socket whose events are queued by the test and delivered by Poll, like
// the real one delivers them from the frame update.
class FakeConnSocket final : public ConnSocket {
public:
    FakeConnSocket(FakeServer& server, std::string url) : server_(server) {
        server_.urls.push_back(std::move(url));
        server_.socket = this;
    }
    ~FakeConnSocket() override {
        if (server_.socket == this) server_.socket = nullptr;
    }

    void ConnectAsync() override {
        ++server_.connects;
        if (server_.accept) {
            open_ = true;
            events_.push_back({Kind::Open, "", 0});
        } else {
            events_.push_back({Kind::Error, "connect: Connection refused", 0});
            events_.push_back({Kind::Close, "connect: Connection refused", 1006});
        }
    }
    void CloseAsync() override {
        ++server_.closes;
        if (!open_) return;
        open_ = false;
        events_.push_back({Kind::Close, "", 1000});
    }
    void SendAsync(std::string text) override { server_.sent.push_back(std::move(text)); }
    bool IsOpen() const override { return open_; }
    void Poll() override {
        std::vector<Event> events;
        events.swap(events_);
        for (auto& event : events) Deliver(event);
        // The room goes back for the next pushes, unless a handler pushed meanwhile.
        events.clear();
        if (events_.empty()) events_.swap(events);
    }

    // Server side.
    void Push(std::string text, bool isText = true) {
        events_.push_back({isText ? Kind::Text : Kind::Binary, std::move(text), 0});
    }
    void Drop(int code = 1006, std::string reason = "lost") {
        open_ = false;
        events_.push_back({Kind::Close, std::move(reason), code});
    }

private:
    enum class Kind { Open, Text, Binary, Error, Close };
    struct Event {
        Kind kind;
        std::string text;
        int code;
    };

    void Deliver(Event& event) {
        switch (event.kind) {
            case Kind::Open:
                if (OnOpen) OnOpen();
                break;
            // Handed on as the real socket hands its frames: moved, not copied.
            case Kind::Text:
                if (OnMessage) OnMessage(true, std::move(event.text));
                break;
            case Kind::Binary:
                if (OnMessage) OnMessage(false, std::move(event.text));
                break;
            case Kind::Error:
                if (OnError) OnError(event.text);
                break;
            case Kind::Close:
                if (OnClose) OnClose(event.code, event.text);
                break;
        }
    }

    FakeServer& server_;
    std::vector<Event> events_;
    bool open_ = false;
};

}  // namespace brindle::test
