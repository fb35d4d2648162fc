#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace brindle::test {

// A WebSocket server on 127.0.0.1 that completes every handshake and then
// goes silent: it never reads, writes or closes, like a server on a link that
// went dead. It keeps the connections open until destroyed.
class SilentWsPeer {
public:
    SilentWsPeer();
    ~SilentWsPeer();
    SilentWsPeer(const SilentWsPeer&) = delete;
    SilentWsPeer& operator=(const SilentWsPeer&) = delete;

    std::string Url(const std::string& target = "/") const;
    int Opened() const { return opened_; }

private:
    using Stream = boost::beast::websocket::stream<boost::asio::ip::tcp::socket>;

    void Accept();

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::vector<std::shared_ptr<Stream>> streams_;  // server thread only
    std::atomic<int> opened_ = 0;
    std::thread thread_;
};

}  // namespace brindle::test
