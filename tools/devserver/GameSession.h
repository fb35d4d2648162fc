#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "GameServer.h"

namespace brindle {

using GamePlainStream = boost::beast::tcp_stream;
using GameTlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

// One game-server connection, plain or TLS. A WebSocket upgrade becomes the
// game session: each text frame is answered with what GameServer says. Any
// other HTTP request is a control request (POST /__control/fault with a rule
// as body, POST /__control/reset), answered once, then the connection closes.
template <class Stream>
class GameSession : public std::enable_shared_from_this<GameSession<Stream>> {
public:
    static constexpr bool kTls = std::is_same_v<Stream, GameTlsStream>;

    // The socket, and for TLS the server context.
    template <class... StreamArgs>
    explicit GameSession(GameServer& server, StreamArgs&&... streamArgs)
        : server_(server), ws_(std::forward<StreamArgs>(streamArgs)...) {}

    void Start();

private:
    using error_code = boost::beast::error_code;

    void ReadRequest();
    void OnRequest(error_code ec);
    void AnswerControl();
    void OnAccept(error_code ec);
    void Read();
    void OnRead(error_code ec);
    void Write();
    void OnWrite(error_code ec);

    GameServer& server_;
    GameServer::Peer peer_;
    boost::beast::websocket::stream<Stream> ws_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request<boost::beast::http::string_body> request_;
    std::shared_ptr<boost::beast::http::response<boost::beast::http::string_body>> response_;
    std::deque<std::string> outbox_;
    bool closeAfterWrites_ = false;
};

extern template class GameSession<GamePlainStream>;
extern template class GameSession<GameTlsStream>;

}  // namespace brindle
