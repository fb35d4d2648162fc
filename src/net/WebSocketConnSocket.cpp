#include "net/WebSocketConnSocket.h"

#include <utility>

#include "platform/settings/Settings.h"

namespace brindle {

WebSocketConnSocket::WebSocketConnSocket(std::string url) : url_(std::move(url)) {
    const Settings& settings = Settings::Current();
    auto limit =
        settings.IntOr("WebSocketMaxMessageBytes",
                       static_cast<std::int64_t>(WebSocketClient::kDefaultMaxMessageBytes));
    if (limit > 0) client_.SetMaxMessageBytes(static_cast<std::size_t>(limit));
    client_.SetCaFile(settings.StringOr("CAFile", ""));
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
