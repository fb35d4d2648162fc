/*
 * Tracks how far the queue has moved from its last stored text, so that Store can patch that text
 * with at most two edits. Pops and a changed first flag share one edit at the front, and appended
 * entries share one before the closing bracket. MarkForResend and Clear set whole_ instead, which
 * skips the edits and writes the full text. Store ends by taking the current queue as the new
 * baseline.
 */
#include "net/ConnQueueText.h"

#include <utility>

#include "platform/prefs/PrefsStore.h"

namespace brindle {

void ConnQueueText::Append(ConnQueueEntry entry) {
    entries_.push_back(std::move(entry));
    ++version_;
}

void ConnQueueText::PopFront() {
    if (stored_ > 0) {
        // The extra 1 is the comma after the entry. With A and B of 10 bytes stored as [A,B],
        // popping A counts 11, and cutting 11 bytes at offset 1 leaves [B].
        poppedBytes_ += storedFrontSize_ + 1;
        --stored_;
    }
    entries_.pop_front();
    // The new first entry is as stored until its flag changes.
    if (stored_ > 0) storedFrontSize_ = entries_.front().Text().size();
    frontChanged_ = false;
    ++version_;
}

void ConnQueueText::SetFrontSending(bool issending) {
    ConnQueueEntry& front = entries_.front();
    if (front.IsSending() == issending) return;
    front.SetFlags(issending, front.IsReconnect());
    // storedFrontSize_ keeps the old length, which EditsTo has to cut, since true and false differ
    // by one byte.
    frontChanged_ = true;
    ++version_;
}

int ConnQueueText::MarkForResend() {
    for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].SetFlags(i == 0, true);
    whole_ = true;
    ++version_;
    return entries_.empty() ? 0 : entries_.back().Seq();
}

void ConnQueueText::Clear() {
    entries_.clear();
    stored_ = 0;
    poppedBytes_ = 0;
    whole_ = true;
    frontChanged_ = false;
    ++version_;
}

void ConnQueueText::Store(PrefsStore& prefs, std::string_view key) {
    std::size_t size = storedSize_;
    if (!whole_) EditsTo(size);
    if (whole_ || !prefs.EditString(key, storedSize_, std::move(edits_))) {
        const std::string text = Text();
        size = text.size();
        prefs.SetString(key, text);
    }
    stored_ = entries_.size();
    storedFrontSize_ = entries_.empty() ? 0 : entries_.front().Text().size();
    poppedBytes_ = 0;
    storedSize_ = size;
    whole_ = false;
    frontChanged_ = false;
}

std::string ConnQueueText::Text() const {
    std::string text = Joined(0, "[");
    text += ']';
    return text;
}

void ConnQueueText::EditsTo(std::size_t& size) {
    std::vector<PrefsEdit>& edits = edits_;
    edits.clear();
    if (stored_ == 0) {
        // Nothing stored is left: everything between the brackets goes.
        if (entries_.empty() && size == 2) return;
        // Counted from size, as poppedBytes_ includes a comma after the last entry that the text
        // does not have.
        edits.push_back({1, size - 2, Joined(0, "")});
        size = edits.back().insert.size() + 2;
        return;
    }
    // The popped entries and a changed first one, in one edit.
    if (frontChanged_) {
        const std::string& front = entries_.front().Text();
        edits.push_back({1, poppedBytes_ + storedFrontSize_, front});
        size = size - poppedBytes_ - storedFrontSize_ + front.size();
    } else if (poppedBytes_ > 0) {
        edits.push_back({1, poppedBytes_, ""});
        size -= poppedBytes_;
    }
    if (entries_.size() > stored_) {
        // The offset is into the text as the first edit leaves it: [A,B] of 23 bytes becomes [B]
        // of 12, and ,C goes in at 11.
        edits.push_back({size - 1, 0, Joined(stored_, ",")});
        size += edits.back().insert.size();
    }
}

std::string ConnQueueText::Joined(std::size_t from, std::string_view opening) const {
    std::size_t size = opening.size() + 1;
    for (std::size_t i = from; i < entries_.size(); ++i) size += entries_[i].Text().size() + 1;
    std::string text;
    text.reserve(size);
    text.append(opening);
    for (std::size_t i = from; i < entries_.size(); ++i) {
        if (i > from) text += ',';
        text += entries_[i].Text();
    }
    return text;
}

}  // namespace brindle
