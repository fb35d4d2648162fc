#pragma once

#include <string>

namespace brindle {

// What a connection reports to its client; the client queues these and hands
// them to the owner's callbacks in the order they happened.
struct WebSocketEvent {
    enum class Kind { Open, Message, Error, Close };

    Kind kind;
    std::string text;  // message text, error text or close reason
    int code = 0;      // close status code
};

}  // namespace brindle
