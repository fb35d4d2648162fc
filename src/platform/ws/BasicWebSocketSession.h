#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/ws/WebSocketSession.h"
#include "platform/ws/WebSocketUrl.h"

namespace brindle {

using PlainWebSocketLayer = boost::beast::tcp_stream;
using TlsWebSocketLayer = boost::beast::ssl_stream<boost::beast::tcp_stream>;

// The steps of one client connection over a plain or a TLS layer:
// resolve -> connect -> (TLS handshake) -> WebSocket handshake -> read loop.
// Every pending completion holds the session alive; every failure names its
// step ("connect: Connection refused") and ends the session with one Close.
template <class NextLayer>
class BasicWebSocketSession final
    : public WebSocketSession,
      public std::enable_shared_from_this<BasicWebSocketSession<NextLayer>> {
public:
    static constexpr bool kTls = std::is_same_v<NextLayer, TlsWebSocketLayer>;

    // tls is used (and required) only for the TLS layer.
    BasicWebSocketSession(boost::asio::io_context& io, WebSocketUrl url, WebSocketOptions options,
                          std::shared_ptr<boost::asio::ssl::context> tls, EventSink sink);

    void Start() override;
    bool Send(std::string text) override;
    void Close() override;
    bool IsOpen() const override { return open_ && !closeRequested_ && !finished_; }
    bool IsFinished() const override { return finished_; }
    int WaitDescriptor() override;

private:
    using Stream = boost::beast::websocket::stream<NextLayer>;
    using error_code = boost::beast::error_code;

    static Stream MakeStream(boost::asio::io_context& io, boost::asio::ssl::context* tls);

    void OnResolveTimeout(error_code ec);
    void OnResolve(error_code ec, boost::asio::ip::tcp::resolver::results_type results);
    void OnConnect(error_code ec, boost::asio::ip::tcp::endpoint endpoint);
    void StartTlsHandshake();
    void OnTlsHandshake(error_code ec);
    void StartHandshake();
    void OnHandshake(error_code ec);
    void Read();
    void OnRead(error_code ec, std::size_t bytes);
    void Write();
    void OnWrite(error_code ec, std::size_t bytes);
    void StartClose();
    void OnClose(error_code ec);
    void OnCloseTimeout(error_code ec);

    void Fail(error_code ec, const char* step);
    void FinishWithPeerReason();
    void Finish(int code, std::string reason);

    WebSocketUrl url_;
    WebSocketOptions options_;
    std::shared_ptr<boost::asio::ssl::context> tls_;  // outlives the stream that uses it
    EventSink sink_;
    boost::asio::ip::tcp::resolver resolver_;
    boost::asio::steady_timer resolveTimer_;
    boost::asio::steady_timer closeTimer_;
    Stream ws_;
    boost::beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;  // front() is the one write in flight
    bool open_ = false;
    bool closeRequested_ = false;
    bool finished_ = false;
};

extern template class BasicWebSocketSession<PlainWebSocketLayer>;
extern template class BasicWebSocketSession<TlsWebSocketLayer>;

}  // namespace brindle
