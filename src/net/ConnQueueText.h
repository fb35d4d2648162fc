#pragma once

#include <deque>
#include <string>

#include "platform/json/Json.h"

namespace brindle {

// The stored text of the resend queue, built without serialising the whole
// queue again on every add and completion: each entry's compact text is kept
// from when it was queued and the array text is their join. Only the first
// entry's "issending" changes while it is queued, so it is serialised afresh
// each time; anything that changes other entries calls Reset. The result is
// byte for byte Json::Serialize of the queue.
class ConnQueueText {
public:
    void Append(const JsonValue& entry);
    void PopFront();
    // Serialises every entry of queue again (an empty queue clears).
    void Reset(const JsonArray& queue);
    // The text of queue, whose entries must be the ones appended so far.
    std::string Text(const JsonArray& queue);

private:
    std::deque<std::string> entries_;
};

}  // namespace brindle
