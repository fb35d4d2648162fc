/*
 * Serves one WebSocket connection, plain or over TLS, and echoes each message it receives. Control
 * runs as a chain of asynchronous steps: TLS handshake if there is one, HTTP request, WebSocket
 * accept, then a read loop that lasts until a read fails. Sends go through a queue beside that
 * loop. The session has no locking, so its methods and handlers must all run on the server's
 * single thread.
 */
#include "server/TestWsServerSession.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <type_traits>

namespace brindle::test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using TlsLayer = beast::ssl_stream<beast::tcp_stream>;

// Each pending handler holds a shared pointer to the session, so it lives as long as some
// operation is outstanding and frees itself after the last one.
template <class NextLayer>
class Session final : public TestWsServerSession,
                      public std::enable_shared_from_this<Session<NextLayer>> {
public:
    static constexpr bool kTls = std::is_same_v<NextLayer, TlsLayer>;

    Session(asio::ip::tcp::socket socket, asio::ssl::context* tls, TestWsServerHooks hooks)
        : ws_(MakeStream(std::move(socket), tls)), hooks_(std::move(hooks)) {}

    void Start() override {
        if constexpr (kTls) {
            ws_.next_layer().async_handshake(
                asio::ssl::stream_base::server,
                [self = this->shared_from_this()](beast::error_code ec) {
                    if (ec) return self->End();
                    self->ReadRequest();
                });
        } else {
            ReadRequest();
        }
    }

    void Send(std::string text) override {
        // Text sent before the handshake is done or after the end is dropped without notice.
        if (!open_) return;
        outbox_.push_back(std::move(text));
        // A stream allows one write at a time, so only the push that finds the queue empty starts
        // one. Of three quick sends the first starts writing and the other two wait for its
        // handler to take them in turn.
        if (outbox_.size() == 1) Write();
    }

    void Close(int code, std::string reason) override {
        if (!open_) return;
        // The result is ignored because the read loop notices the end of the connection and calls
        // End().
        ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                        [self = this->shared_from_this()](beast::error_code) {});
    }

private:
    static websocket::stream<NextLayer> MakeStream(asio::ip::tcp::socket socket,
                                                   asio::ssl::context* tls) {
        // The two stream types take different constructor arguments, so the unused branch must not
        // be compiled.
        if constexpr (kTls) {
            return websocket::stream<NextLayer>(std::move(socket), *tls);
        } else {
            (void)tls;
            return websocket::stream<NextLayer>(std::move(socket));
        }
    }

    void ReadRequest() {
        // The request is read separately, before the accept, so that its target is at hand for
        // onOpen.
        http::async_read(ws_.next_layer(), buffer_, request_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) return self->End();
                             self->Accept();
                         });
    }

    void Accept() {
        // 64 << 20 is 67108864 bytes, far above what the tests send, so the size limit they meet
        // is the client's and not the server's.
        ws_.read_message_max(64 << 20);
        ws_.async_accept(request_, [self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return self->End();
            self->open_ = true;
            if (self->hooks_.onOpen) self->hooks_.onOpen(std::string(self->request_.target()));
            self->Read();
        });
    }

    void Read() {
        ws_.async_read(buffer_,
                       [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                           if (ec) return self->End();
                           std::string text = beast::buffers_to_string(self->buffer_.data());
                           // The next read appends to the buffer, so without this each message
                           // would begin with the ones before it.
                           self->buffer_.consume(self->buffer_.size());
                           // Reported before the echo is sent, so the received count already
                           // includes a message when its echo reaches the client.
                           if (self->hooks_.onMessage) self->hooks_.onMessage(text);
                           self->Send(std::move(text));
                           self->Read();
                       });
    }

    void Write() {
        ws_.text(true);
        // The buffer only points at the string, which must stay at the front of the queue until
        // the handler runs. Adding to the back of a deque does not move it.
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            // The failed text stays in the queue, so later sends find it non-empty
                            // and start no further write.
                            if (ec) return;
                            self->outbox_.pop_front();
                            if (!self->outbox_.empty()) self->Write();
                        });
    }

    void End() {
        // Keeps onEnd to one call per session.
        if (ended_) return;
        ended_ = true;
        open_ = false;
        if (hooks_.onEnd) hooks_.onEnd(static_cast<int>(ws_.reason().code));
    }

    websocket::stream<NextLayer> ws_;
    TestWsServerHooks hooks_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    std::deque<std::string> outbox_;
    bool open_ = false;
    bool ended_ = false;
};

}  // namespace

std::shared_ptr<TestWsServerSession> TestWsServerSession::Create(asio::ip::tcp::socket socket,
                                                                 asio::ssl::context* tls,
                                                                 TestWsServerHooks hooks) {
    // A non-null TLS context selects the TLS stream; the caller sees the same interface either
    // way.
    if (tls) return std::make_shared<Session<TlsLayer>>(std::move(socket), tls, std::move(hooks));
    return std::make_shared<Session<beast::tcp_stream>>(std::move(socket), nullptr,
                                                        std::move(hooks));
}

}  // namespace brindle::test
