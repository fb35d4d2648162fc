/*
 * Accepts WebSocket connections on its own thread and then leaves them alone, holding each stream
 * so that it stays open.
 */
#include "server/SilentWsPeer.h"

#include <boost/asio/ip/address.hpp>

namespace brindle::test {

namespace asio = boost::asio;

SilentWsPeer::SilentWsPeer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    // Queued before the thread starts, because run() returns at once when it has no work.
    Accept();
    thread_ = std::thread([this] { io_.run(); });
}

SilentWsPeer::~SilentWsPeer() {
    io_.stop();
    thread_.join();
}

std::string SilentWsPeer::Url(const std::string& target) const {
    return "ws://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + target;
}

void SilentWsPeer::Accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, asio::ip::tcp::socket socket) {
        if (ec) return;
        auto stream = std::make_shared<Stream>(std::move(socket));
        stream->async_accept([this, stream](boost::system::error_code accepted) {
            if (accepted) return;
            // Without this reference the stream would die with its handler and close the socket.
            streams_.push_back(stream);
            ++opened_;
        });
        Accept();
    });
}

}  // namespace brindle::test
