#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <functional>

namespace brindle {

// Accepts connections on 127.0.0.1 and hands each socket, on its own strand,
// to `onAccept`. Port 0 takes a free port; Port() says which. The servers of
// this tool share it: each decides what a connection speaks.
class Listener {
public:
    using AcceptHandler = std::function<void(boost::asio::ip::tcp::socket)>;

    // Throws boost::system::system_error when the port cannot be bound.
    Listener(boost::asio::io_context& context, unsigned short port, AcceptHandler onAccept);

    unsigned short Port() const;
    void Start();

private:
    void Accept();

    boost::asio::io_context& context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    AcceptHandler onAccept_;
};

}  // namespace brindle
