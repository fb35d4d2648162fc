#pragma once

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/serializer.hpp>
#include <memory>
#include <optional>
#include <utility>

#include "HttpHandler.h"

namespace brindle {

// One HTTP/1.1 connection, plain or TLS: reads requests with keep-alive,
// asks the handler for each reply and streams it back. The session keeps
// itself alive through its pending handlers, so a finished or failed
// connection simply goes away.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    template <class... StreamArgs>
    explicit HttpSession(HttpHandler& handler, StreamArgs&&... streamArgs)
        : stream_(std::forward<StreamArgs>(streamArgs)...), timer_(stream_.get_executor()), handler_(handler) {}

    void Start();

private:
    void OnHandshake(boost::beast::error_code ec);
    void ReadRequest();
    void OnRead(boost::beast::error_code ec);
    void SendReply();
    void OnWritten(boost::beast::error_code ec);
    void Stall();
    void Close();
    void Drop();

    Stream stream_;
    boost::asio::steady_timer timer_;
    HttpHandler& handler_;
    boost::beast::flat_buffer buffer_;
    bool stall_ = false;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    HttpRequest request_;
    std::optional<boost::beast::http::response<ReplyBody>> response_;
    std::optional<boost::beast::http::response_serializer<ReplyBody>> serializer_;
};

}  // namespace brindle
