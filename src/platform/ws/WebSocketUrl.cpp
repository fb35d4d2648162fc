/*
 * Splits a socket address into its parts and rebuilds the Host header from them. Parse strips the
 * scheme, cuts the rest at the first slash, question mark or hash, and hands the front part to
 * SplitAuthority, which checks the port with ValidPort.
 */
#include "platform/ws/WebSocketUrl.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace brindle {
namespace {

constexpr std::string_view kPlain = "ws://";
constexpr std::string_view kSecure = "wss://";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

bool ValidPort(std::string_view text) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "80a" stops early, an empty or overflowing number sets ec,
    // and 0 and 65536 are out of range.
    return ec == std::errc() && end == text.data() + text.size() && value >= 1 && value <= 65535;
}

// Splits "host[:port]" or "[v6]:port"; false when the form is broken.
bool SplitAuthority(std::string_view authority, std::string& host, std::string& port) {
    std::string_view rest;
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        // "[::1]:8080" gives the host "::1" and leaves ":8080" as the rest.
        host = authority.substr(1, close - 1);
        rest = authority.substr(close + 1);
    } else {
        auto colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    if (host.empty()) return false;
    // The port stays empty here, which tells Parse to fill in the default.
    if (rest.empty()) return true;
    if (rest.front() != ':' || !ValidPort(rest.substr(1))) return false;
    port = rest.substr(1);
    return true;
}

}  // namespace

std::optional<WebSocketUrl> WebSocketUrl::Parse(std::string_view url) {
    WebSocketUrl result;
    if (StartsWithNoCase(url, kSecure)) {
        result.secure = true;
        url.remove_prefix(kSecure.size());
    } else if (StartsWithNoCase(url, kPlain)) {
        url.remove_prefix(kPlain.size());
    } else {
        return std::nullopt;
    }
    auto slash = url.find_first_of("/?#");
    std::string_view authority = url.substr(0, slash);
    // Without this, "user@host" would pass as a host name.
    if (authority.find('@') != std::string_view::npos) return std::nullopt;
    if (!SplitAuthority(authority, result.host, result.port)) return std::nullopt;
    if (result.port.empty()) result.port = result.secure ? "443" : "80";

    std::string_view target =
        slash == std::string_view::npos ? std::string_view() : url.substr(slash);
    target = target.substr(0, target.find('#'));
    // "?a=1#top" has lost its fragment by now and becomes "/?a=1"; an empty target becomes "/".
    result.target =
        target.empty() || target.front() != '/' ? "/" + std::string(target) : std::string(target);
    return result;
}

std::string WebSocketUrl::HostHeader() const {
    // In a parsed address only an IPv6 host can hold a colon, so "::1" with port 8080 gives
    // "[::1]:8080".
    std::string name = host.find(':') == std::string::npos ? host : "[" + host + "]";
    bool defaultPort = port == (secure ? "443" : "80");
    return defaultPort ? name : name + ":" + port;
}

}  // namespace brindle
