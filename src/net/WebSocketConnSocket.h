#pragma once

#include <cstdint>
#include <string>

#include "net/ConnSocket.h"
#include "platform/ws/WebSocketClient.h"

namespace brindle {

// The connection manager's socket on the platform WebSocket client. The frame
// size limit comes from the setting "WebSocketMaxMessageBytes" (1 MiB when
// absent; a server frame over it closes the connection with code 1009, logged
// at error level) and the trusted roots for wss from "CAFile" (system roots
// when empty).
class WebSocketConnSocket final : public ConnSocket {
public:
    explicit WebSocketConnSocket(std::string url);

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
