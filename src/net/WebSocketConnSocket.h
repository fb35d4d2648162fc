#pragma once

#include <cstdint>
#include <string>

#include "net/ConnSettings.h"
#include "net/ConnSocket.h"
#include "platform/ws/WebSocketClient.h"

namespace brindle {

// The connection manager's socket on the platform WebSocket client, with the
// frame size limit (a server frame over it closes the connection with code
// 1009, logged at error level) and the trusted roots for wss of its settings.
class WebSocketConnSocket final : public ConnSocket {
public:
    WebSocketConnSocket(std::string url, const ConnSettings& settings);

    void ConnectAsync() override;
    void CloseAsync() override;
    void SendAsync(std::string text) override;
    bool IsOpen() const override { return client_.IsOpen(); }
    void Poll() override { client_.Poll(); }

private:
    std::string url_;
    std::int64_t maxMessageBytes_ = 0;
    WebSocketClient client_;
};

}  // namespace brindle
