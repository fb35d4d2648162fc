#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"
#include "platform/prefs/PrefsEdit.h"

namespace brindle {

class PrefsStore;

// The stored text of the resend queue, kept up to date without serialising
// or storing the whole queue again on every add and completion: each entry's
// compact text is kept from when it was queued, and the store's copy is
// edited in place at its two ends (completed entries cut from the front,
// new ones put before the closing bracket). Only the first entry's
// "issending" changes while it is queued: the owner calls FrontChanged then,
// and the first entry is serialised afresh at the next Store (also after a
// PopFront); anything that changes other entries calls Reset. The stored
// text is byte for byte Json::Serialize of the queue.
class ConnQueueText {
public:
    void Append(const JsonValue& entry);
    void PopFront();
    void FrontChanged();
    // Serialises every entry of queue again; the next Store writes the text whole.
    void Reset(const JsonArray& queue);
    // Brings the text under key up to queue, whose entries must be the ones
    // appended so far. When the store holds anything but the text stored
    // last time under key, the text is written whole.
    void Store(const JsonArray& queue, PrefsStore& prefs, std::string_view key);

private:
    // The edits that take the stored text, of `size` bytes, to the queue's,
    // whose first entry's text is now front; `size` becomes the new size.
    std::vector<PrefsEdit> EditsTo(std::string front, std::size_t& size);
    // The texts of entries from `from` on, comma separated.
    std::string Joined(std::size_t from) const;

    // The queue's entries' texts: the first `stored_` as the store holds
    // them, then those appended since the last Store.
    std::deque<std::string> entries_;
    std::size_t stored_ = 0;
    // The bytes of the stored text taken by entries popped since, each with
    // the comma after it.
    std::size_t poppedBytes_ = 0;
    std::size_t storedSize_ = 0;
    bool whole_ = true;
    bool frontChanged_ = true;
};

}  // namespace brindle
