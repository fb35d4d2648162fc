/*
 * Checks how WebSocketUrl::Parse splits a ws or wss address into its parts, and that it returns no
 * value for text it cannot accept. One table lists addresses with the parts expected from each,
 * and a plain list holds the rejected ones.
 */
#include <gtest/gtest.h>

#include "platform/ws/WebSocketUrl.h"

namespace brindle {
namespace {

struct UrlCase {
    const char* name;
    const char* url;
    bool secure;
    const char* host;
    const char* port;
    const char* target;
    const char* hostHeader;
};

void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << c.name;
}

class WebSocketUrlParse : public testing::TestWithParam<UrlCase> {};

TEST_P(WebSocketUrlParse, SplitsAddress) {
    const UrlCase& c = GetParam();
    auto url = WebSocketUrl::Parse(c.url);
    ASSERT_TRUE(url.has_value()) << c.url;
    EXPECT_EQ(url->secure, c.secure);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->target, c.target);
    EXPECT_EQ(url->HostHeader(), c.hostHeader);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebSocketUrlParse,
    testing::Values(
        UrlCase{"PlainDefaultPort", "ws://game.example", false, "game.example", "80", "/",
                "game.example"},
        UrlCase{"SecureDefaultPort", "wss://game.example/vuvaroroz/api/v1/websocket", true,
                "game.example", "443", "/vuvaroroz/api/v1/websocket", "game.example"},
        UrlCase{"ExplicitPort", "ws://10.0.0.5:10080/vuvaroroz/api/v1/websocket", false, "10.0.0.5",
                "10080", "/vuvaroroz/api/v1/websocket", "10.0.0.5:10080"},
        UrlCase{"UpperCaseSchemeQueryFragment", "WSS://h:443/p?a=1&b=2#frag", true, "h", "443",
                "/p?a=1&b=2", "h"},
        UrlCase{"QueryWithoutPath", "ws://h:80?x=1", false, "h", "80", "/?x=1", "h"},
        UrlCase{"Ipv6Literal", "ws://[::1]:9000/s", false, "::1", "9000", "/s", "[::1]:9000"}));

// A port, once its colon is written, must be a whole number from 1 to 65535.
TEST(WebSocketUrl, RejectsWhatIsNotAWebSocketAddress) {
    for (const char* url :
         {"", "http://h/", "ws://", "ws:///path", "ws://h:", "ws://h:0", "ws://h:65536",
          "ws://h:80x", "ws://user@h/", "ws://[::1/", "wss://h:-1", "game.example/ws"}) {
        EXPECT_FALSE(WebSocketUrl::Parse(url).has_value()) << url;
    }
}

}  // namespace
}  // namespace brindle
