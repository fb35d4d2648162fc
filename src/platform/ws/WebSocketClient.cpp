#include "platform/ws/WebSocketClient.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineService.h"
#include "platform/ws/BasicWebSocketSession.h"
#include "platform/ws/WebSocketTlsContext.h"
#include "platform/ws/WebSocketUrl.h"

namespace brindle {
namespace {

// A server that floods the socket must not hold one frame forever.
constexpr int kMaxHandlersPerPoll = 10000;
constexpr int kAbnormalClosure = 1006;
constexpr double kStepSeconds = 0.005;

}  // namespace

// The engine's view of a client: pumped every frame and waited on between
// frames while a connection attempt or a connection is under way.
class WebSocketClient::Service final : public EngineService {
public:
    explicit Service(WebSocketClient& client) : client_(client) {}
    void Pump() override { client_.RunReady(); }
    // Open and idle, only the peer's data wakes the client; while connecting,
    // writing or closing, timers and other steps are due, so the wait is short.
    double AddWaitDescriptors(std::vector<pollfd>& fds, double maxSeconds) const override {
        int fd = client_.session_->WaitDescriptor();
        if (fd < 0) return std::min(maxSeconds, kStepSeconds);
        fds.push_back({fd, POLLIN, 0});
        return maxSeconds;
    }
    bool HasActivity() const override { return client_.session_ && !client_.session_->IsFinished(); }
    void HandOver() override { client_.Poll(); }

private:
    WebSocketClient& client_;
};

WebSocketClient::WebSocketClient(std::size_t maxMessageBytes) {
    options_.maxMessageBytes = maxMessageBytes;
    if (Engine::HasCurrent()) {
        service_ = static_cast<Service*>(Engine::Current().AddService(std::make_unique<Service>(*this)));
    }
}

WebSocketClient::~WebSocketClient() {
    if (service_ && Engine::HasCurrent()) Engine::Current().RemoveService(service_);
}

bool WebSocketClient::Connect(const std::string& url) {
    if (session_ && !session_->IsFinished()) return false;
    session_ = MakeSession(url);
    if (session_) session_->Start();
    return true;
}

std::shared_ptr<WebSocketSession> WebSocketClient::MakeSession(const std::string& url) {
    auto fail = [this](std::string text) {
        Queue({WebSocketEvent::Kind::Error, text, 0});
        Queue({WebSocketEvent::Kind::Close, std::move(text), kAbnormalClosure});
        return nullptr;
    };
    auto parsed = WebSocketUrl::Parse(url);
    if (!parsed) return fail("url: not a ws:// or wss:// address: " + url);
    auto sink = [this](WebSocketEvent event) { Queue(std::move(event)); };
    if (!parsed->secure) {
        return std::make_shared<BasicWebSocketSession<PlainWebSocketLayer>>(
            io_, std::move(*parsed), options_, nullptr, sink);
    }
    try {
        auto tls = WebSocketTlsContext::Make(options_.caFile);
        return std::make_shared<BasicWebSocketSession<TlsWebSocketLayer>>(
            io_, std::move(*parsed), options_, std::move(tls), sink);
    } catch (const boost::system::system_error& error) {
        return fail("tls setup: " + options_.caFile + ": " + error.code().message());
    }
}

bool WebSocketClient::Send(std::string text) {
    return session_ && session_->Send(std::move(text));
}

void WebSocketClient::Close() {
    if (session_) session_->Close();
}

bool WebSocketClient::IsOpen() const {
    return session_ && session_->IsOpen();
}

void WebSocketClient::RunReady() {
    if (io_.stopped()) io_.restart();
    for (int i = 0; i < kMaxHandlersPerPoll && io_.poll_one() > 0; ++i) {
    }
}

void WebSocketClient::Poll() {
    RunReady();
    std::weak_ptr<bool> alive = alive_;
    auto events = std::exchange(events_, {});
    for (auto& event : events) {
        Deliver(event);
        if (alive.expired()) return;
    }
}

void WebSocketClient::Deliver(WebSocketEvent& event) {
    // Each callback is copied first: it may destroy this client, and with it
    // the member it was called through.
    switch (event.kind) {
        case WebSocketEvent::Kind::Open:
            if (auto callback = OnOpen) callback();
            break;
        case WebSocketEvent::Kind::Message:
            if (auto callback = OnMessage) callback(std::move(event.text));
            break;
        case WebSocketEvent::Kind::Error:
            if (auto callback = OnError) callback(std::move(event.text));
            break;
        case WebSocketEvent::Kind::Close:
            if (auto callback = OnClose) callback(event.code, std::move(event.text));
            break;
    }
}

}  // namespace brindle
