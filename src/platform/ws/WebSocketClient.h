#pragma once

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ws/WebSocketEvent.h"
#include "platform/ws/WebSocketSession.h"

namespace brindle {

// The game-server socket: a ws:// or wss:// text-message client that the
// frame loop drives. It has no thread of its own. Poll(), called once per
// frame on the owner's thread, runs the network handlers that are ready and
// then delivers the events they queued, in order; callbacks run only there
// (or between frames, below), so the owner never sees a callback from
// another thread or from inside Connect/Send/Close. Callbacks may call back into the client, reconnect it
// or destroy it. Every connection attempt ends in exactly one OnClose; a
// failure is reported first by OnError with the failing step ("connect: ...").
// The same object connects again after a close, with a fresh stream.
//
// Created while an engine runs, the client is also one of its services:
// between frames the engine waits on the socket and runs the network steps
// that become ready, so a handshake does not take a frame per step, and it
// polls the client there too: an open event or a message is handled as it
// arrives (as a finished web request is), not at the owner's next Update.
class WebSocketClient {
public:
    static constexpr std::size_t kDefaultMaxMessageBytes = 1 << 20;

    explicit WebSocketClient(std::size_t maxMessageBytes = kDefaultMaxMessageBytes);
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    std::function<void()> OnOpen;
    std::function<void(std::string text)> OnMessage;
    std::function<void(std::string text)> OnError;
    std::function<void(int code, std::string reason)> OnClose;

    // Starts an attempt; the outcome arrives as events. False (and nothing
    // changes) while an earlier attempt or connection has not yet closed.
    bool Connect(const std::string& url);
    // Queues a text frame; false when the connection is not open.
    bool Send(std::string text);
    // Sends what is queued, then the close handshake; OnClose follows.
    void Close();
    // True from the handshake until a close starts or the connection is lost;
    // it can turn false before the matching OnClose has been delivered.
    bool IsOpen() const;
    void Poll();

    // These apply from the next Connect.
    void SetMaxMessageBytes(std::size_t bytes) { options_.maxMessageBytes = bytes; }
    void SetStepTimeout(std::chrono::milliseconds timeout) { options_.stepTimeout = timeout; }
    void SetCaFile(std::string path) { options_.caFile = std::move(path); }

private:
    class Service;

    std::shared_ptr<WebSocketSession> MakeSession(const std::string& url);
    // Runs the network handlers that are ready, without blocking.
    void RunReady();
    void Queue(WebSocketEvent event) { events_.push_back(std::move(event)); }
    void Deliver(WebSocketEvent& event);

    // Declared first so it is destroyed last: its pending handlers own the
    // sessions and are dropped, never run, when the client goes away.
    boost::asio::io_context io_;
    WebSocketOptions options_;
    std::shared_ptr<WebSocketSession> session_;
    std::vector<WebSocketEvent> events_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Service* service_ = nullptr;  // owned by the engine
};

}  // namespace brindle
