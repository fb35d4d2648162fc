#include "net/WebSocketConnSocket.h"

#include <utility>

#include "platform/log/Log.h"

namespace brindle {

namespace {

// The close code of a frame over the size limit.
constexpr int kMessageTooBig = 1009;

}  // namespace

WebSocketConnSocket::WebSocketConnSocket(std::string url, const ConnSettings& settings)
    : url_(std::move(url)), maxMessageBytes_(settings.maxMessageBytes) {
    client_.SetMaxMessageBytes(static_cast<std::size_t>(maxMessageBytes_));
    client_.SetCaFile(settings.caFile);
    // The client's callbacks are copied before each call, so reading ours at
    // delivery time picks up whatever the owner subscribed.
    client_.OnOpen = [this] {
        if (auto callback = OnOpen) callback();
    };
    client_.OnMessage = [this](std::string text) {
        if (auto callback = OnMessage) callback(true, std::move(text));
    };
    client_.OnError = [this](std::string text) {
        if (auto callback = OnError) callback(std::move(text));
    };
    client_.OnClose = [this](int code, std::string reason) {
        if (code == kMessageTooBig) {
            Log::Error("WebSocket: a frame over the size limit closed " + url_ + " (" + reason +
                       "; this side's limit is " + std::to_string(maxMessageBytes_) +
                       " bytes, the setting \"WebSocketMaxMessageBytes\")");
        }
        if (auto callback = OnClose) callback(code, std::move(reason));
    };
}

void WebSocketConnSocket::ConnectAsync() {
    client_.Connect(url_);
}

void WebSocketConnSocket::CloseAsync() {
    client_.Close();
}

void WebSocketConnSocket::SendAsync(std::string text) {
    client_.Send(std::move(text));
}

}  // namespace brindle
