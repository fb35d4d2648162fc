#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/ws/WebSocketEvent.h"

namespace brindle {

struct WebSocketOptions {
    std::size_t maxMessageBytes = 1 << 20;
    // Limit for each step before the connection is open: resolve, connect,
    // TLS handshake, WebSocket handshake.
    std::chrono::milliseconds stepTimeout = std::chrono::seconds(10);
    // How long a close may take to send what is queued and hear the server's
    // close frame; a server that stopped answering is then dropped, so the
    // close event (and the reconnect that follows it) is not held up.
    std::chrono::milliseconds closeTimeout = std::chrono::seconds(1);
    std::string caFile;  // empty: the system's trusted roots
};

// One connection attempt and, if it succeeds, the connection it opened. A
// session reports exactly one Close event, after which it is finished and
// ignores every late completion; a new connect gets a new session.
class WebSocketSession {
public:
    using EventSink = std::function<void(WebSocketEvent)>;

    virtual ~WebSocketSession() = default;

    virtual void Start() = 0;
    // Queues a text frame; false when the connection is not open or closing.
    virtual bool Send(std::string text) = 0;
    // Sends what is queued, then the close handshake; before the open it
    // abandons the attempt.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsFinished() const = 0;
    // The socket to wait on for readability while open with nothing to
    // write; -1 in every other state.
    virtual int WaitDescriptor() = 0;
};

}  // namespace brindle
