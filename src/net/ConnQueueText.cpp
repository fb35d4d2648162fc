#include "net/ConnQueueText.h"

namespace brindle {

void ConnQueueText::Append(const JsonValue& entry) {
    entries_.push_back(Json::Serialize(entry));
}

void ConnQueueText::PopFront() {
    entries_.pop_front();
}

void ConnQueueText::Reset(const JsonArray& queue) {
    entries_.clear();
    for (const JsonValue& entry : queue) Append(entry);
}

std::string ConnQueueText::Text(const JsonArray& queue) {
    if (queue.empty()) return "[]";
    entries_.front() = Json::Serialize(queue.front());
    std::size_t size = entries_.size() + 1;
    for (const std::string& entry : entries_) size += entry.size();
    std::string text;
    text.reserve(size);
    text += '[';
    for (const std::string& entry : entries_) {
        if (text.size() > 1) text += ',';
        text += entry;
    }
    text += ']';
    return text;
}

}  // namespace brindle
