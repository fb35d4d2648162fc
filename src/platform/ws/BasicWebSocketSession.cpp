/*
 * Drives one client connection as a chain of asynchronous steps, where each completion handler
 * checks for failure and starts the next step. Text received goes to sink_; text to send waits in
 * outbox_, written one message at a time. Handlers and public calls share open_, closeRequested_
 * and finished_ without a lock, so they must run on one thread. The endings meet in Finish, which
 * sets finished_; handlers that complete later see it and return.
 */
#include "platform/ws/BasicWebSocketSession.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>


namespace brindle {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// The close code RFC 6455 reserves for "the connection ended without a close frame".
constexpr int kAbnormalClosure = 1006;
// Reported when the peer's close frame carried no code.
constexpr int kNoStatusReceived = 1005;

bool IsIpLiteral(const std::string& host) {
    beast::error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

}  // namespace

// The stream is built from the member tls_, since the parameter has been moved from by then. This
// relies on tls_ being declared before ws_ in the class.
template <class NextLayer>
BasicWebSocketSession<NextLayer>::BasicWebSocketSession(asio::io_context& io, WebSocketUrl url,
                                                        WebSocketOptions options,
                                                        std::shared_ptr<asio::ssl::context> tls,
                                                        EventSink sink)
    : url_(std::move(url)),
      options_(std::move(options)),
      tls_(std::move(tls)),
      sink_(std::move(sink)),
      resolver_(io),
      resolveTimer_(io),
      closeTimer_(io),
      ws_(MakeStream(io, tls_.get())) {}

template <class NextLayer>
auto BasicWebSocketSession<NextLayer>::MakeStream(asio::io_context& io, asio::ssl::context* tls)
    -> Stream {
    // The choice is made at compile time because the plain stream has no constructor taking a TLS
    // context. The TLS branch dereferences the pointer, so the context must not be null there.
    if constexpr (kTls) {
        return Stream(io, *tls);
    } else {
        (void)tls;
        return Stream(io);
    }
}

// Uses shared_from_this(), so the session must already be owned by a shared_ptr.
template <class NextLayer>
void BasicWebSocketSession<NextLayer>::Start() {
    // The resolver has no deadline of its own.
    resolveTimer_.expires_after(options_.stepTimeout);
    resolveTimer_.async_wait(beast::bind_front_handler(&BasicWebSocketSession::OnResolveTimeout,
                                                       this->shared_from_this()));
    resolver_.async_resolve(
        url_.host, url_.port,
        beast::bind_front_handler(&BasicWebSocketSession::OnResolve, this->shared_from_this()));
}

template <class NextLayer>
void BasicWebSocketSession<NextLayer>::OnResolveTimeout(error_code ec) {
    // Cancelled by OnResolve or Finish: the deadline no longer matters.
    if (ec == asio::error::operation_aborted) return;
    // The cancelled lookup still completes, but through the io_context after Fail has set
    // finished_, so OnResolve ignores it.
    resolver_.cancel();
    Fail(beast::error::timeout, "resolve");
}

template <class NextLayer>
void BasicWebSocketSession<NextLayer>::OnResolve(error_code ec,
                                                 asio::ip::tcp::resolver::results_type results) {
    resolveTimer_.cancel();
    if (finished_) return;
    if (ec) return Fail(ec, "resolve");
    // One deadline for the whole connect, however many resolved addresses are tried in turn.
    beast::get_lowest_layer(ws_).expires_after(options_.stepTimeout);
    beast::get_lowest_layer(ws_).async_connect(
        results,
        beast::bind_front_handler(&BasicWebSocketSession::OnConnect, this->shared_from_this()));
}

template <class NextLayer>
void BasicWebSocketSession<NextLayer>::OnConnect(error_code ec, asio::ip::tcp::endpoint) {
    if (finished_) return;
    if (ec) return Fail(ec, "connect");
    // Small request frames go out at once, not after the peer's delayed ACK.
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().set_option(asio::ip::tcp::no_delay(true), ignored);
    if constexpr (kTls) {
        StartTlsHandshake();
    } else {
        StartHandshake();
    }
}

template <class NextLayer>
void BasicWebSocketSession<NextLayer>::StartTlsHandshake() {
    // Both instantiations compile this method, and a plain stream has no TLS layer to configure,
    // so the body must be discarded for it.
    if constexpr (kTls) {
        auto& tls = ws_.next_layer();
        // SNI carries names only; an address literal is checked against the
        // certificate's IP entries instead.
        if (!IsIpLiteral(url_.host) &&
            !SSL_set_tlsext_host_name(tls.native_handle(), url_.host.c_str())) {
            return Fail(
                error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()),
                "tls handshake");
        }
        // Must be set before the handshake, which is when the certificate is matched against the
        // host.
        tls.set_verify_callback(asio::ssl::host_name_verification(url_.host));
        // Gives the handshake a full stepTimeout of its own instead of what the connect left over.
        beast::get_lowest_layer(ws_).expires_after(options_.stepTimeout);
        tls.async_handshake(asio::ssl::stream_base::client,
                            beast::bind_front_handler(&BasicWebSocketSession::OnTlsHandshake,
                                                      this->shared_from_this()));
    }
}

template <class NextLayer>
void BasicWebSocketSession<NextLayer>::OnTlsHandshake(error_code ec) {
    if (finished_) return;
    if (ec) return Fail(ec, "tls handshake");
    StartHandshake();
}

template <class NextLayer>
void BasicWebSocketSession<NextLayer>::StartHandshake() {
    // From here the websocket stream keeps its own deadlines.
    beast::get_lowest_layer(ws_).expires_never();
    // In order: the handshake limit, no idle limit, and no keep-alive pings.
    websocket::stream_base::timeout timeouts{options_.stepTimeout, websocket::stream_base::none(),
                                             false};
    ws_.set_option(timeouts);
    ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
        request.set(beast::http::field::user_agent, "brindle-shell");
    }));
    // A longer message makes the read fail with message_too_big, which OnRead turns into its own
    // close reason.
    ws_.read_message_max(options_.maxMessageBytes);
    ws_.async_handshake(
        url_.HostHeader(), url_.target,
        beast::bind_front_handler(&BasicWebSocketSession::OnHandshake, this->shared_from_this()));
}

template <class NextLayer>
void BasicWebSocketSession<NextLayer>::OnHandshake(error_code ec) {
    if (finished_) return;
    if (ec) return Fail(ec, "handshake");
    // Replaces the handshake limits; the suggested client settings have no idle timeout, so a
    // quiet server is not dropped.
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    open_ = true;
    sink_({WebSocketEvent::Kind::Open, {}, 0});
    if (closeRequested_) return StartClose();
    Read();
}

// A read must stay pending even when no message is expected, because Beast handles the peer's ping
// and close frames while reading.
template <class NextLayer>
void BasicWebSocketSession<NextLayer>::Read() {
    ws_.async_read(buffer_, beast::bind_front_handler(&BasicWebSocketSession::OnRead,
                                                      this->shared_from_this()));
}

template <class NextLayer>
void BasicWebSocketSession<NextLayer>::OnRead(error_code ec, std::size_t) {
    if (finished_) return;
    if (ec == websocket::error::closed) return FinishWithPeerReason();
    if (ec == websocket::error::message_too_big) {
        // Beast has already sent close code 1009 to the server.
        return Finish(static_cast<int>(websocket::close_code::too_big),
                      "message over " + std::to_string(options_.maxMessageBytes) + " bytes");
    }
    if (ec) return Fail(ec, "read");
    // The shell's protocol is text only; binary frames are dropped.
    if (ws_.got_text())
        sink_({WebSocketEvent::Kind::Message, beast::buffers_to_string(buffer_.data()), 0});
    // async_read appends to the buffer. Without this, "ab" followed by "cd" would be delivered as
    // "ab" and then "abcd".
    buffer_.consume(buffer_.size());
    Read();
}

// Gives a descriptor only when incoming data is the one thing to wait for. With a write queued or
// a close under way it returns -1, since waiting for readability alone could miss that progress.
template <class NextLayer>
int BasicWebSocketSession<NextLayer>::WaitDescriptor() {
    if (!IsOpen() || !outbox_.empty()) return -1;
    return beast::get_lowest_layer(ws_).socket().native_handle();
}

// True means queued, not delivered. Size 1 after the push means no write was in flight: sending
// "a" starts Write, while "b" sent right after makes the size 2 and waits for OnWrite.
template <class NextLayer>
bool BasicWebSocketSession<NextLayer>::Send(std::string text) {
    if (!IsOpen()) return false;
    outbox_.push_back(std::move(text));
    if (outbox_.size() == 1) Write();
    return true;
}

template <class NextLayer>
void BasicWebSocketSession<NextLayer>::Write() {
    ws_.text(true);
    // The buffer only refers to the string, which must stay in place until OnWrite. Appending to a
    // deque does not move its elements, so Send may queue more meanwhile.
    ws_.async_write(
        asio::buffer(outbox_.front()),
        beast::bind_front_handler(&BasicWebSocketSession::OnWrite, this->shared_from_this()));
}

template <class NextLayer>
void BasicWebSocketSession<NextLayer>::OnWrite(error_code ec, std::size_t) {
    if (finished_) return;
    if (ec) return Fail(ec, "write");
    outbox_.pop_front();
    if (!outbox_.empty()) return Write();
    // The close held back by Close() starts once the last queued message is out; Send has refused
    // new text since then.
    if (closeRequested_) StartClose();
}

// Before the connection is open there is no close handshake to make, so it ends at once with code
// 1000. Otherwise closeTimer_ bounds both the draining of outbox_ and the handshake, and a write
// in flight leaves StartClose to OnWrite.
template <class NextLayer>
void BasicWebSocketSession<NextLayer>::Close() {
    if (finished_ || closeRequested_) return;
    closeRequested_ = true;
    if (!open_)
        return Finish(static_cast<int>(websocket::close_code::normal), "closed before open");
    closeTimer_.expires_after(options_.closeTimeout);
    closeTimer_.async_wait(beast::bind_front_handler(&BasicWebSocketSession::OnCloseTimeout,
                                                     this->shared_from_this()));
    if (outbox_.empty()) StartClose();
}

template <class NextLayer>
void BasicWebSocketSession<NextLayer>::OnCloseTimeout(error_code ec) {
    if (ec == asio::error::operation_aborted || finished_) return;
    Fail(beast::error::timeout, "close");
}

// Called with outbox_ empty, as no message may follow a close frame.
template <class NextLayer>
void BasicWebSocketSession<NextLayer>::StartClose() {
    ws_.async_close(
        websocket::close_code::normal,
        beast::bind_front_handler(&BasicWebSocketSession::OnClose, this->shared_from_this()));
}

template <class NextLayer>
void BasicWebSocketSession<NextLayer>::OnClose(error_code ec) {
    if (finished_) return;
    if (ec) return Fail(ec, "close");
    FinishWithPeerReason();
}

// Sends Error before Finish sends Close, both with the same text. The check keeps completions
// aborted by an earlier ending from reporting a second error.
template <class NextLayer>
void BasicWebSocketSession<NextLayer>::Fail(error_code ec, const char* step) {
    if (finished_) return;
    std::string text = std::string(step) + ": " + ec.message();
    sink_({WebSocketEvent::Kind::Error, text, 0});
    Finish(kAbnormalClosure, std::move(text));
}

// A peer closing with 1001 and "bye" yields exactly those; a frame without a code yields 1005.
template <class NextLayer>
void BasicWebSocketSession<NextLayer>::FinishWithPeerReason() {
    const auto& reason = ws_.reason();
    int code = reason.code == websocket::close_code::none ? kNoStatusReceived
                                                          : static_cast<int>(reason.code);
    Finish(code, std::string(reason.reason.c_str()));
}

// The first call wins. finished_ is set before anything is cancelled, and the event goes out last,
// when the session is already shut down. Closing the lowest layer drops the TCP connection without
// a further close frame.
template <class NextLayer>
void BasicWebSocketSession<NextLayer>::Finish(int code, std::string reason) {
    if (finished_) return;
    finished_ = true;
    resolveTimer_.cancel();
    closeTimer_.cancel();
    resolver_.cancel();
    // Aborts whatever is still pending; those completions find finished_ set.
    beast::get_lowest_layer(ws_).close();
    sink_({WebSocketEvent::Kind::Close, std::move(reason), code});
}

// The member definitions live in this source file, so these two instantiations, declared extern in
// the header, are what other files link to. Another layer type needs its own line here.
template class BasicWebSocketSession<PlainWebSocketLayer>;
template class BasicWebSocketSession<TlsWebSocketLayer>;

}  // namespace brindle
