/*
 * Serves HTTP requests on one connection, plain or TLS, one after another. ReadRequest leads to
 * OnRead, which asks the handler and builds the response; SendReply writes it, perhaps after a
 * delay, and OnWritten either reads the next request or ends the connection. Pending handlers hold
 * a shared_ptr to the session. The request, response and serializer are members because the
 * asynchronous writes refer to them.
 */
#include "HttpSession.h"

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <chrono>
#include <type_traits>

namespace brindle {
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

constexpr auto kIdleTimeout = std::chrono::seconds(30);
// 16777216 bytes. A larger request body makes the read fail, and OnRead then returns without an
// answer.
constexpr std::uint64_t kBodyLimit = 16 * 1024 * 1024;
constexpr auto kStallTimeout = std::chrono::minutes(5);

template <class Stream>
constexpr bool kIsTls = std::is_same_v<Stream, TlsStream>;

// True for 1xx, 204 and 304. Such replies get no Content-Length unless the handler adds one, and
// only their header is written.
bool HasNoBody(http::status status) {
    auto code = static_cast<unsigned>(status);
    return code < 200 || code == 204 || code == 304;
}

}  // namespace

template <class Stream>
void HttpSession<Stream>::Start() {
    if constexpr (kIsTls<Stream>) {
        beast::get_lowest_layer(stream_).expires_after(kIdleTimeout);
        stream_.async_handshake(boost::asio::ssl::stream_base::server,
                                [self = this->shared_from_this()](beast::error_code ec) { self->OnHandshake(ec); });
    } else {
        ReadRequest();
    }
}

template <class Stream>
void HttpSession<Stream>::OnHandshake(beast::error_code ec) {
    if (ec) return;  // a client that gave up or distrusts us: nothing to answer
    ReadRequest();
}

template <class Stream>
void HttpSession<Stream>::ReadRequest() {
    // A parser can read only one message, so each request gets a new one. buffer_ is kept, as it
    // may already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(kBodyLimit);
    beast::get_lowest_layer(stream_).expires_after(kIdleTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
}

template <class Stream>
void HttpSession<Stream>::OnRead(beast::error_code ec) {
    // The client closed between requests, which is a normal end. Other errors simply let the
    // session go.
    if (ec == http::error::end_of_stream) return Close();
    if (ec) return;
    request_ = parser_->release();
    HttpReply reply = handler_.Handle(request_);

    // The serializer refers to the response, so it has to go before the response is replaced.
    serializer_.reset();
    response_.emplace(reply.status, request_.version());
    response_->set(http::field::server, "brindle-devserver");
    response_->set(http::field::content_type, reply.contentType);
    response_->keep_alive(request_.keep_alive());
    if (!reply.location.empty()) response_->set(http::field::location, reply.location);
    // set replaces an earlier value, so a handler's own header overrides one with the same name
    // set above.
    for (const auto& [field, value] : reply.headers) response_->set(field, value);
    if (reply.body.endless) {
        // A body without an end has no length to announce.
        response_->chunked(true);
    } else if (!HasNoBody(reply.status)) {
        // Set for HEAD and stalled replies too, although their body is not sent.
        response_->content_length(reply.body.Size());
    }
    stall_ = reply.stall;
    response_->body() = std::move(reply.body);

    if (reply.delay.count() == 0) return SendReply();
    timer_.expires_after(reply.delay);
    timer_.async_wait([self = this->shared_from_this()](beast::error_code) { self->SendReply(); });
}

template <class Stream>
void HttpSession<Stream>::SendReply() {
    serializer_.emplace(*response_);
    auto done = [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnWritten(ec); };
    // Sends the header with its promise of a body, then waits in Stall. OnWritten is not called,
    // so no further request is read.
    if (stall_) {
        http::async_write_header(stream_, *serializer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec) self->Stall();
        });
    } else if (request_.method() == http::verb::head || HasNoBody(response_->result())) {
        http::async_write_header(stream_, *serializer_, std::move(done));
    } else {
        http::async_write(stream_, *serializer_, std::move(done));
    }
}

template <class Stream>
void HttpSession<Stream>::OnWritten(beast::error_code ec) {
    // Has to be read before the response is destroyed two lines down.
    bool keepAlive = response_->keep_alive();
    serializer_.reset();
    response_.reset();
    // The body may be incomplete here, and the TLS shutdown in Close would make it look properly
    // ended.
    if (ec) return Drop();
    if (!keepAlive) return Close();
    ReadRequest();
}

// Holds the connection open without sending the promised body, until the
// client gives up (or a long while has passed).
template <class Stream>
void HttpSession<Stream>::Stall() {
    // Ends in one of two ways: the time runs out, or the read below completes and cancels the
    // timer. Cancelling also runs this handler, so both lead to Drop.
    timer_.expires_after(kStallTimeout);
    timer_.async_wait([self = this->shared_from_this()](beast::error_code) { self->Drop(); });
    // The client closing its end is the one thing still read.
    stream_.async_read_some(buffer_.prepare(1),
                            [self = this->shared_from_this()](beast::error_code, std::size_t) { self->timer_.cancel(); });
}

template <class Stream>
void HttpSession<Stream>::Close() {
    if constexpr (kIsTls<Stream>) {
        // Limits the wait for the client's part of the TLS shutdown, so that a silent client
        // cannot hold the connection.
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(5));
        stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->Drop(); });
    } else {
        beast::error_code ignored;
        // Ends only the sending side; the socket itself closes when the last handler lets go of
        // the session.
        stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    }
}

// Closes the socket without a TLS close_notify: after a deliberate drop the
// client must see a broken transfer, not a clean end.
template <class Stream>
void HttpSession<Stream>::Drop() {
    beast::get_lowest_layer(stream_).close();
}

template class HttpSession<beast::tcp_stream>;
template class HttpSession<TlsStream>;

}  // namespace brindle
