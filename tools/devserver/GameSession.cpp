/*
 * Carries one connection from the accepted socket to its end: an optional TLS handshake, one HTTP
 * request, then either a WebSocket session or a single control answer. In the session a frame is
 * read, HandleFrame is asked, and the replies are written one by one before the next read, so
 * reads and writes do not overlap. Handlers hold a shared_ptr to the session, which therefore ends
 * when a step returns without starting another. Start needs an object already owned by a
 * shared_ptr.
 */
#include "GameSession.h"

#include <stdexcept>
#include <utility>

namespace brindle {
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = boost::asio::ssl;
using boost::asio::ip::tcp;

template <class Stream>
void GameSession<Stream>::Start() {
    if (server_.Refusing()) {
        // Closed before any handshake or HTTP answer, so the client sees just a broken connection.
        beast::get_lowest_layer(ws_).close();
        return;
    }
    if constexpr (kTls) {
        ws_.next_layer().async_handshake(ssl::stream_base::server,
                                         [self = this->shared_from_this()](error_code ec) {
                                             if (!ec) self->ReadRequest();
                                         });
    } else {
        ReadRequest();
    }
}

template <class Stream>
void GameSession<Stream>::ReadRequest() {
    http::async_read(
        ws_.next_layer(), buffer_, request_,
        [self = this->shared_from_this()](error_code ec, std::size_t) { self->OnRequest(ec); });
}

template <class Stream>
void GameSession<Stream>::OnRequest(error_code ec) {
    if (ec) return;
    if (!websocket::is_upgrade(request_)) {
        AnswerControl();
        return;
    }
    // The upgrade request has already been read from the stream, so it is handed over here instead
    // of being read again.
    ws_.async_accept(request_, [self = this->shared_from_this()](error_code acceptError) {
        self->OnAccept(acceptError);
    });
}

template <class Stream>
void GameSession<Stream>::AnswerControl() {
    // Held in a member because async_write refers to the message until it completes.
    response_ =
        std::make_shared<http::response<http::string_body>>(http::status::ok, request_.version());
    try {
        if (request_.method() == http::verb::post && request_.target() == "/__control/fault") {
            server_.AddFault(request_.body());
        } else if (request_.method() == http::verb::post &&
                   request_.target() == "/__control/reset") {
            server_.Reset();
        } else {
            response_->result(http::status::not_found);
        }
    } catch (const std::invalid_argument& error) {
        // A rule that AddFault refuses comes back as a 400 with its message as the body.
        response_->result(http::status::bad_request);
        response_->body() = error.what();
    }
    response_->keep_alive(false);
    response_->prepare_payload();
    http::async_write(ws_.next_layer(), *response_,
                      [self = this->shared_from_this()](error_code, std::size_t) {
                          beast::get_lowest_layer(self->ws_).close();
                      });
}

template <class Stream>
void GameSession<Stream>::OnAccept(error_code ec) {
    if (ec) return;
    ws_.text(true);
    Read();
}

template <class Stream>
void GameSession<Stream>::Read() {
    // async_read appends to the buffer, so without this the next frame would arrive joined to the
    // previous one.
    buffer_.clear();
    ws_.async_read(buffer_, [self = this->shared_from_this()](error_code ec, std::size_t) {
        self->OnRead(ec);
    });
}

template <class Stream>
void GameSession<Stream>::OnRead(error_code ec) {
    if (ec) return;
    GameServer::Reply reply = server_.HandleFrame(beast::buffers_to_string(buffer_.data()), peer_);
    // Acted on only once the outbox is empty, so the replies to this frame still go out before the
    // close.
    closeAfterWrites_ = reply.close;
    for (auto& frame : reply.frames) outbox_.push_back(std::move(frame));
    Write();
}

template <class Stream>
void GameSession<Stream>::Write() {
    if (outbox_.empty()) {
        if (closeAfterWrites_) {
            // The empty handler is there to keep the session alive until the close has finished.
            ws_.async_close(websocket::close_code::going_away,
                            [self = this->shared_from_this()](error_code) {});
            return;
        }
        Read();
        return;
    }
    // The buffer only points at the front string, so OnWrite removes it after the write is done,
    // not before.
    ws_.async_write(
        boost::asio::buffer(outbox_.front()),
        [self = this->shared_from_this()](error_code ec, std::size_t) { self->OnWrite(ec); });
}

template <class Stream>
void GameSession<Stream>::OnWrite(error_code ec) {
    if (ec) return;
    outbox_.pop_front();
    Write();
}

// The templates are defined in this .cpp, so a further stream type needs a line here and an extern
// one in the header.
template class GameSession<GamePlainStream>;
template class GameSession<GameTlsStream>;

}  // namespace brindle
