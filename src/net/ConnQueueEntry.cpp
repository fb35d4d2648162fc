#include "net/ConnQueueEntry.h"

#include <initializer_list>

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
    return text_[kSending.size()] == 't';
}

bool ConnQueueEntry::IsReconnect() const {
    return text_[ConfigAt() + kReconnect.size()] == 't';
}

std::size_t ConnQueueEntry::ConfigAt() const {
    return kSending.size() + Flag(IsSending()).size() + kConfig.size();
}

std::string_view ConnQueueEntry::Config() const {
    const std::size_t at = ConfigAt();
    return std::string_view(text_).substr(at, text_.size() - at - 1);
}

// In place: the two flags and what lies between them, in one move of the rest.
void ConnQueueEntry::SetFlags(bool issending, bool isreconnect) {
    if (issending == IsSending() && isreconnect == IsReconnect()) return;
    const std::size_t restAt = ConfigAt() + kReconnect.size() + Flag(IsReconnect()).size();
    char flags[64];
    std::size_t size = 0;
    for (std::string_view part : {Flag(issending), kConfig, kReconnect, Flag(isreconnect)}) {
        part.copy(flags + size, part.size());
        size += part.size();
    }
    text_.replace(kSending.size(), restAt - kSending.size(), flags, size);
}

}  // namespace brindle
