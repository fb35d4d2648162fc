#pragma once

#include <functional>
#include <memory>
#include <string>

namespace brindle {

// What the connection manager needs of its socket, so tests can stand in a
// scripted one: connect, send a text frame, close, the open state, and the
// four events, which are raised only from Poll() on the main thread.
class ConnSocket {
public:
    using Factory = std::function<std::unique_ptr<ConnSocket>(const std::string& url)>;

    virtual ~ConnSocket() = default;

    std::function<void()> OnOpen;
    std::function<void(bool isText, std::string text)> OnMessage;
    std::function<void(std::string message)> OnError;
    std::function<void(int code, std::string reason)> OnClose;

    // Starts an attempt at the address given at construction; the outcome
    // arrives as events, and every attempt ends in exactly one close event.
    virtual void ConnectAsync() = 0;
    virtual void CloseAsync() = 0;
    virtual void SendAsync(std::string text) = 0;
    virtual bool IsOpen() const = 0;
    // Delivers the events that are ready.
    virtual void Poll() = 0;
};

}  // namespace brindle
