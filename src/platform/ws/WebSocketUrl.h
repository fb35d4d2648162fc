#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindle {

// The parts of a ws:// or wss:// address that a connection needs. Parse
// returns nothing for anything else (other schemes, no host, bad port).
struct WebSocketUrl {
    bool secure = false;
    std::string host;    // without the brackets of an IPv6 literal
    std::string port;    // always set: 80 / 443 when the URL gives none
    std::string target;  // path and query, at least "/"

    static std::optional<WebSocketUrl> Parse(std::string_view url);

    // The value of the HTTP Host header: the port only when it is not the default.
    std::string HostHeader() const;
};

}  // namespace brindle
