#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "net/ConnQueueEntry.h"
#include "platform/prefs/PrefsEdit.h"

namespace brindle {

class PrefsStore;

// The resend queue's entries, oldest first, and their stored text, kept up
// to date without serialising or storing the whole queue again on every add
// and completion: each entry is its compact text from when it was queued,
// and the store's copy is edited in place at its two ends (completed
// entries cut from the front, new ones put before the closing bracket).
// While queued, only the first entry's "issending" changes by itself; a
// change to every entry (a resend after a new login) has the next Store
// write the text whole. The stored text is byte for byte Json::Serialize of
// the queue.
class ConnQueueText {
public:
    bool Empty() const { return entries_.empty(); }
    const ConnQueueEntry& Front() const { return entries_.front(); }
    void Append(ConnQueueEntry entry);
    void PopFront();
    void SetFrontSending(bool issending);
    // Every entry goes out again: the first one due, all marked as resent.
    // Answers the last one's number, 0 when there is none.
    int MarkForResend();
    void Clear();
    // Brings the text under key up to the queue. When the store holds
    // anything but the text stored last time under key, it is written whole.
    void Store(PrefsStore& prefs, std::string_view key);
    // The whole text, as stored.
    std::string Text() const;
    // Changes with every change to the queue.
    std::uint64_t Version() const { return version_; }

private:
    // Into edits_, the edits that take the stored text, of `size` bytes, to
    // the queue's; `size` becomes the new size.
    void EditsTo(std::size_t& size);
    // `opening`, then the texts of entries from `from` on, comma separated
    // (with room for one more byte).
    std::string Joined(std::size_t from, std::string_view opening) const;

    // The first `stored_` as the store holds them (but for the first one's
    // flag when frontChanged_), then those appended since the last Store.
    std::deque<ConnQueueEntry> entries_;
    std::size_t stored_ = 0;
    // The stored size of the first entry's text, while stored_ > 0.
    std::size_t storedFrontSize_ = 0;
    // The bytes of the stored text taken by entries popped since, each with
    // the comma after it.
    std::size_t poppedBytes_ = 0;
    std::size_t storedSize_ = 0;
    bool whole_ = true;
    bool frontChanged_ = false;
    std::uint64_t version_ = 0;
    // The edits of the last Store, kept for their room.
    std::vector<PrefsEdit> edits_;
};

}  // namespace brindle
