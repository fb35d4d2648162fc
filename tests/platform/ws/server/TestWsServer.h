#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/TestWsServerSession.h"

namespace brindle::test {

// A WebSocket echo server on 127.0.0.1 and a free port, ws or wss, running on
// its own thread until destroyed. Tests push frames to every open connection
// and close them from the server side, and read what the server saw.
class TestWsServer {
public:
    struct TlsFiles {
        std::string certificateFile;
        std::string keyFile;
    };

    TestWsServer();
    explicit TestWsServer(const TlsFiles& tls);
    ~TestWsServer();
    TestWsServer(const TestWsServer&) = delete;
    TestWsServer& operator=(const TestWsServer&) = delete;

    unsigned short Port() const { return port_; }
    std::string Url(const std::string& target = "/") const;

    // Sends text count times to every open connection.
    void Broadcast(std::string text, int count = 1);
    void CloseAll(int code, std::string reason);

    int Opened() const { return opened_; }
    int Received() const { return received_; }
    int Ended() const { return ended_; }
    // The close code of the last connection that ended (0: no close frame).
    int LastPeerCloseCode() const { return lastPeerCloseCode_; }
    std::string LastTarget() const;

private:
    void Listen();
    void Accept();
    TestWsServerHooks Hooks();

    std::optional<boost::asio::ssl::context> tls_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    std::vector<std::weak_ptr<TestWsServerSession>> sessions_;  // server thread only
    std::atomic<int> opened_ = 0;
    std::atomic<int> received_ = 0;
    std::atomic<int> ended_ = 0;
    std::atomic<int> lastPeerCloseCode_ = -1;
    mutable std::mutex mutex_;
    std::string lastTarget_;
    std::thread thread_;
};

}  // namespace brindle::test
