#pragma once

#include <string>
#include <string_view>

namespace brindle {

// One request of the resend queue as the store keeps it, the compact text
// {"issending":B,"config":{"isreconnect":R,"cmd":...,"body":{...},"seq":N}}
// (byte for byte Json::Serialize of the entry object). The text is the
// entry: its flags and its frame are read from it, and a changed flag
// writes it anew around the rest, which never changes.
class ConnQueueEntry {
public:
    // text must have the form above, with seq as its number.
    ConnQueueEntry(std::string text, int seq) : text_(std::move(text)), seq_(seq) {}

    // The start of an entry's text up to its "config" object.
    static std::string_view Opening(bool issending);

    int Seq() const { return seq_; }
    bool IsSending() const;
    bool IsReconnect() const;
    void SetFlags(bool issending, bool isreconnect);
    const std::string& Text() const { return text_; }
    // The "config" object: the frame as it goes on the wire.
    std::string_view Config() const;

private:
    std::size_t ConfigAt() const;

    std::string text_;
    int seq_ = 0;
};

}  // namespace brindle
