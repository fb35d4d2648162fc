/*
 * Reads and edits a queue entry directly in its JSON text, without parsing. Every offset rests on
 * the exact layout {"issending":…,"config":{"isreconnect":…, so neither the order of these members
 * nor the absence of spaces may change.
 */
#include "net/ConnQueueEntry.h"

namespace brindle {
namespace {

constexpr std::string_view kSending = R"({"issending":)";
constexpr std::string_view kConfig = R"(,"config":)";
constexpr std::string_view kReconnect = R"({"isreconnect":)";

std::string_view Flag(bool value) {
    return value ? "true" : "false";
}

}  // namespace

std::string_view ConnQueueEntry::Opening(bool issending) {
    return issending ? R"({"issending":true,"config":)" : R"({"issending":false,"config":)";
}

bool ConnQueueEntry::IsSending() const {
    // One letter is enough, as only true or false can stand here.
    return text_[kSending.size()] == 't';
}

bool ConnQueueEntry::IsReconnect() const {
    return text_[ConfigAt() + kReconnect.size()] == 't';
}

std::size_t ConnQueueEntry::ConfigAt() const {
    // 13 + 4 + 10 = 27 when the flag is true, 28 when it is false.
    return kSending.size() + Flag(IsSending()).size() + kConfig.size();
}

std::string_view ConnQueueEntry::Config() const {
    const std::size_t at = ConfigAt();
    // Drops the entry's closing brace. The view points into text_ and is stale once SetFlags
    // changes it.
    return std::string_view(text_).substr(at, text_.size() - at - 1);
}

// In place, each flag that changes (mostly "issending" alone): the second
// flag's offset depends on the first's length, so it goes first.
void ConnQueueEntry::SetFlags(bool issending, bool isreconnect) {
    if (isreconnect != IsReconnect())
        text_.replace(ConfigAt() + kReconnect.size(), Flag(IsReconnect()).size(), Flag(isreconnect));
    if (issending != IsSending()) text_.replace(kSending.size(), Flag(IsSending()).size(), Flag(issending));
}

}  // namespace brindle
