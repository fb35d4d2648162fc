#include "Listener.h"

#include <boost/asio/strand.hpp>
#include <iostream>
#include <stdexcept>
#include <string>

namespace brindle {
namespace asio = boost::asio;
using asio::ip::tcp;

Listener::Listener(asio::io_context& context, unsigned short port, AcceptHandler onAccept)
    : context_(context), acceptor_(asio::make_strand(context)), onAccept_(std::move(onAccept)) {
    tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
    acceptor_.open(endpoint.protocol());
    // A restarted server takes its old port back at once.
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    boost::system::error_code error;
    acceptor_.bind(endpoint, error);
    if (error == asio::error::address_in_use) {
        throw std::runtime_error("port " + std::to_string(port) + " on 127.0.0.1 is in use");
    }
    if (error) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + error.message());
    acceptor_.listen(asio::socket_base::max_listen_connections);
}

unsigned short Listener::Port() const { return acceptor_.local_endpoint().port(); }

void Listener::Start() { Accept(); }

void Listener::Accept() {
    acceptor_.async_accept(asio::make_strand(context_), [this](boost::system::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors and the like: keep serving the connections we have.
            std::cerr << "brindle-devserver: accept failed: " << ec.message() << "\n";
        } else {
            // Replies go out as header then body chunks; without this, Nagle holds
            // the last small segment back until the client's delayed ACK.
            boost::system::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            onAccept_(std::move(socket));
        }
        Accept();
    });
}

}  // namespace brindle
