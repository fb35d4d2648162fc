#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <functional>
#include <memory>
#include <string>

namespace brindle::test {

// What a server connection tells its server: the request target once the
// handshake is done, each text message received, and the close code the peer
// sent (0 when the connection ended without a close frame).
struct TestWsServerHooks {
    std::function<void(std::string target)> onOpen;
    std::function<void(const std::string& text)> onMessage;
    std::function<void(int peerCloseCode)> onEnd;
};

// One server-side connection of the test server: optional TLS handshake,
// WebSocket accept, then an echo loop. Runs on the server's thread only.
class TestWsServerSession {
public:
    virtual ~TestWsServerSession() = default;

    // tls == nullptr: plain ws.
    static std::shared_ptr<TestWsServerSession> Create(boost::asio::ip::tcp::socket socket,
                                                       boost::asio::ssl::context* tls,
                                                       TestWsServerHooks hooks);

    virtual void Start() = 0;
    virtual void Send(std::string text) = 0;
    virtual void Close(int code, std::string reason) = 0;
};

}  // namespace brindle::test
