/*
 * Runs the accept loop and the sessions on one thread, while tests call in from another. Calls
 * that act on sessions are posted to the server thread, and results come back through atomic
 * counters and one string under a mutex. Each session reports through the hooks made here.
 */
#include "server/TestWsServer.h"

#include <boost/asio/post.hpp>

namespace brindle::test {

namespace asio = boost::asio;
using asio::ip::tcp;

TestWsServer::TestWsServer() : acceptor_(io_) {
    Listen();
}

TestWsServer::TestWsServer(const TlsFiles& tls)
    : tls_(asio::ssl::context::tls_server), acceptor_(io_) {
    tls_->use_certificate_chain_file(tls.certificateFile);
    tls_->use_private_key_file(tls.keyFile, asio::ssl::context::pem);
    Listen();
}

TestWsServer::~TestWsServer() {
    io_.stop();
    thread_.join();
}

void TestWsServer::Listen() {
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    // The first accept is queued before the thread starts, or run() would find no work and return.
    Accept();
    thread_ = std::thread([this] { io_.run(); });
}

std::string TestWsServer::Url(const std::string& target) const {
    return std::string(tls_ ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port_) + target;
}

void TestWsServer::Accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        if (ec) return;
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        auto session =
            TestWsServerSession::Create(std::move(socket), tls_ ? &*tls_ : nullptr, Hooks());
        // Only a weak reference: a session lives through its own pending handlers, and its entry
        // simply expires when it ends.
        sessions_.push_back(session);
        session->Start();
        Accept();
    });
}

TestWsServerHooks TestWsServer::Hooks() {
    return {[this](std::string target) {
                {
                    // The target is stored before the counter rises, so a test that has seen the
                    // new count also reads the matching target.
                    std::lock_guard lock(mutex_);
                    lastTarget_ = std::move(target);
                }
                ++opened_;
            },
            [this](const std::string&) { ++received_; },
            [this](int peerCloseCode) {
                // Set before the count, so a test that waits for Ended() finds this session's
                // code.
                lastPeerCloseCode_ = peerCloseCode;
                ++ended_;
            }};
}

void TestWsServer::Broadcast(std::string text, int count) {
    // Returns before anything is sent; the session list is touched only on the server thread.
    asio::post(io_, [this, text = std::move(text), count] {
        for (auto& weak : sessions_) {
            auto session = weak.lock();
            for (int i = 0; session && i < count; ++i) session->Send(text);
        }
    });
}

void TestWsServer::CloseAll(int code, std::string reason) {
    asio::post(io_, [this, code, reason = std::move(reason)] {
        for (auto& weak : sessions_) {
            if (auto session = weak.lock()) session->Close(code, reason);
        }
    });
}

std::string TestWsServer::LastTarget() const {
    std::lock_guard lock(mutex_);
    return lastTarget_;
}

}  // namespace brindle::test
