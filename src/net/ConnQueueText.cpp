#include "net/ConnQueueText.h"

#include <utility>
#include <vector>

#include "platform/prefs/PrefsStore.h"

namespace brindle {

void ConnQueueText::Append(const JsonValue& entry) {
    entries_.push_back(Json::Serialize(entry));
}

void ConnQueueText::PopFront() {
    if (stored_ > 0) {
        poppedBytes_ += entries_.front().size() + 1;
        --stored_;
    }
    entries_.pop_front();
    frontChanged_ = true;
}

void ConnQueueText::FrontChanged() {
    frontChanged_ = true;
}

void ConnQueueText::Reset(const JsonArray& queue) {
    entries_.clear();
    stored_ = 0;
    poppedBytes_ = 0;
    whole_ = true;
    frontChanged_ = true;
    for (const JsonValue& entry : queue) Append(entry);
}

void ConnQueueText::Store(const JsonArray& queue, PrefsStore& prefs, std::string_view key) {
    // An unchanged first entry's text is the one kept: serialising it again
    // would cost as much as the rest of a Send.
    std::string front;
    if (!entries_.empty()) front = frontChanged_ ? Json::Serialize(queue.front()) : entries_.front();
    std::size_t size = storedSize_;
    std::vector<PrefsEdit> edits;
    if (!whole_) {
        edits = EditsTo(std::move(front), size);
    } else if (!entries_.empty()) {
        entries_.front() = std::move(front);
    }
    if (whole_ || !prefs.EditString(key, storedSize_, std::move(edits))) {
        const std::string text = "[" + Joined(0) + "]";
        size = text.size();
        prefs.SetString(key, text);
    }
    stored_ = entries_.size();
    poppedBytes_ = 0;
    storedSize_ = size;
    whole_ = false;
    frontChanged_ = false;
}

std::vector<PrefsEdit> ConnQueueText::EditsTo(std::string front, std::size_t& size) {
    std::vector<PrefsEdit> edits;
    if (stored_ == 0) {
        // Nothing stored is left: everything between the brackets goes.
        if (entries_.empty() && size == 2) return edits;
        if (!entries_.empty()) entries_.front() = std::move(front);
        edits.push_back({1, size - 2, Joined(0)});
        size = edits.back().insert.size() + 2;
        return edits;
    }
    // The popped entries and the first one, in one edit.
    if (poppedBytes_ > 0 || front != entries_.front()) {
        edits.push_back({1, poppedBytes_ + entries_.front().size(), front});
        size = size - poppedBytes_ - entries_.front().size() + front.size();
        entries_.front() = std::move(front);
    }
    if (entries_.size() > stored_) {
        edits.push_back({size - 1, 0, "," + Joined(stored_)});
        size += edits.back().insert.size();
    }
    return edits;
}

std::string ConnQueueText::Joined(std::size_t from) const {
    std::size_t size = 0;
    for (std::size_t i = from; i < entries_.size(); ++i) size += entries_[i].size() + 1;
    std::string text;
    text.reserve(size);
    for (std::size_t i = from; i < entries_.size(); ++i) {
        if (i > from) text += ',';
        text += entries_[i];
    }
    return text;
}

}  // namespace brindle
