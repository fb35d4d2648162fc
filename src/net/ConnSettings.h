#pragma once

#include <cstdint>
#include <string>

#include "platform/ws/WebSocketClient.h"

namespace brindle {

class Settings;

// The connection's values from the settings document, given at construction.
struct ConnSettings {
    // Game-server hosts for the address types that name one.
    std::string localServerHost;
    std::string remoteServerHost;
    // "WebSocketMaxMessageBytes": a server frame over it closes the socket with 1009.
    std::int64_t maxMessageBytes = static_cast<std::int64_t>(WebSocketClient::kDefaultMaxMessageBytes);
    // "CAFile": the trusted roots for wss; empty: the system's.
    std::string caFile;

    // Missing or non-positive values keep the defaults above.
    static ConnSettings From(const Settings& settings);
};

}  // namespace brindle
