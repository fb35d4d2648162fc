#include "hotfix/ManifestTable.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "platform/json/Json.h"

namespace brindle {
namespace {

namespace od = simdjson::ondemand;

void Check(simdjson::error_code error) {
    if (error) throw JsonError(simdjson::error_message(error));
}

// The key between its quotes: a view of the text when it has no escape, else
// unescaped by the parser and kept in `unescaped`.
std::string_view KeyOf(od::field& field, const char* textEnd, std::deque<std::string>& unescaped) {
    const char* start = field.key().raw();
    const auto* quote = static_cast<const char*>(std::memchr(start, '"', static_cast<std::size_t>(textEnd - start)));
    const std::size_t length = quote ? static_cast<std::size_t>(quote - start) : 0;
    if (quote && !std::memchr(start, '\\', length)) return {start, length};
    std::string_view key;
    Check(field.unescaped_key().get(key));
    return unescaped.emplace_back(key);
}

// The value between its quotes, the same way; anything but a string is refused.
std::string_view ValueOf(od::value& value, std::string_view key, std::deque<std::string>& unescaped) {
    od::json_type type = od::json_type::null;
    Check(value.type().get(type));
    if (type != od::json_type::string) throw JsonError("manifest value is not a string: " + std::string(key));
    // The token runs from its opening quote to the next token, spaces included.
    std::string_view token = value.raw_json_token();
    token = token.substr(0, token.find_last_of('"') + 1);
    token = token.substr(1, token.size() - 2);
    // Read the string even when the view is kept: a value left unread is skipped
    // without the checks that refuse, say, a second colon after it.
    std::string_view text;
    Check(value.get_string().get(text));
    if (token.find('\\') == std::string_view::npos) return token;
    return unescaped.emplace_back(text);
}

}  // namespace

ManifestTable ManifestTable::Parse(std::string text) {
    ManifestTable table;
    // The parser reads a little past the end; the reserve also keeps the text
    // out of the string's own small buffer, so the views survive a move.
    text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    table.text_ = std::move(text);
    const std::string_view whole = Json::WithoutByteOrderMark(table.text_);
    const std::size_t skipped = table.text_.size() - whole.size();
    const char* textEnd = whole.data() + whole.size();
    od::parser parser;
    od::document document;
    Check(parser.iterate(simdjson::padded_string_view(whole.data(), whole.size(), table.text_.capacity() - skipped))
              .get(document));
    od::object object;
    if (document.get_object().get(object)) throw JsonError("manifest is not a JSON object");
    // An entry takes at least 48 bytes of text in any manifest worth the
    // estimate; what is reserved and not used is never touched.
    table.entries_.reserve(whole.size() / 48);
    for (auto member : object) {
        od::field field;
        Check(std::move(member).get(field));
        const std::string_view key = KeyOf(field, textEnd, table.unescaped_);
        table.entries_.push_back({key, ValueOf(field.value(), key, table.unescaped_)});
    }
    const char* after = nullptr;
    if (document.current_location().get(after) != simdjson::OUT_OF_BOUNDS) {
        throw JsonError("extra data after the manifest");
    }
    table.Index();
    return table;
}

std::uint64_t ManifestTable::Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

void ManifestTable::Index() {
    slots_.assign(std::bit_ceil(std::max<std::size_t>(2 * entries_.size(), 2)), 0);
    // The hashes first, so that each entry's slot can be fetched from memory
    // a few entries before it is needed: the table is far larger than a cache.
    std::vector<std::uint64_t>& hashes = hashes_;
    hashes.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) hashes[i] = Hash(entries_[i].key);
    const std::size_t mask = slots_.size() - 1;
    constexpr std::size_t kAhead = 16;
    // Duplicates fold into the first place in one pass: every later entry
    // moves down to the next free place, which is never past it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i + kAhead < hashes.size()) __builtin_prefetch(&slots_[hashes[i + kAhead] & mask]);
        const Entry entry = entries_[i];
        std::uint64_t& slot = slots_[Slot(entry.key, hashes[i])];
        if (slot != 0) {
            entries_[(slot & kPlaceMask) - 1].value = entry.value;
            continue;
        }
        hashes[kept] = hashes[i];
        entries_[kept++] = entry;
        slot = (hashes[i] & ~kPlaceMask) | kept;
    }
    entries_.resize(kept);
    hashes.resize(kept);
}

std::size_t ManifestTable::Slot(std::string_view key, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = hash & ~kPlaceMask;
    std::size_t slot = hash & mask;
    // The slot's tag is compared before the entry is read: most other keys differ there.
    while (slots_[slot] != 0 &&
           ((slots_[slot] & ~kPlaceMask) != tag || entries_[(slots_[slot] & kPlaceMask) - 1].key != key)) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

std::size_t ManifestTable::Position(std::string_view key) const {
    if (slots_.empty()) return npos;
    const std::uint64_t slot = slots_[Slot(key, Hash(key))];
    return slot == 0 ? npos : static_cast<std::size_t>((slot & kPlaceMask) - 1);
}

std::vector<std::size_t> ManifestTable::PositionsOf(const ManifestTable& other) const {
    std::vector<std::size_t> positions(other.size(), npos);
    if (slots_.empty()) return positions;
    const std::size_t mask = slots_.size() - 1;
    // Three reads from far away per look-up: the slot, its entry, the entry's
    // key. Each is asked for a few look-ups ahead of the one that needs it.
    constexpr std::size_t kSlotAhead = 12;
    constexpr std::size_t kEntryAhead = 8;
    constexpr std::size_t kKeyAhead = 4;
    auto first = [&](std::size_t i) -> std::uint64_t { return slots_[other.hashes_[i] & mask]; };
    for (std::size_t i = 0; i < other.size(); ++i) {
        if (i + kSlotAhead < other.size()) __builtin_prefetch(&slots_[other.hashes_[i + kSlotAhead] & mask]);
        if (i + kEntryAhead < other.size()) {
            if (const std::uint64_t slot = first(i + kEntryAhead)) __builtin_prefetch(&entries_[(slot & kPlaceMask) - 1]);
        }
        if (i + kKeyAhead < other.size()) {
            if (const std::uint64_t slot = first(i + kKeyAhead)) {
                __builtin_prefetch(entries_[(slot & kPlaceMask) - 1].key.data());
            }
        }
        const std::uint64_t slot = slots_[Slot(other.entries_[i].key, other.hashes_[i])];
        if (slot != 0) positions[i] = static_cast<std::size_t>((slot & kPlaceMask) - 1);
    }
    return positions;
}

const std::string_view* ManifestTable::Find(std::string_view key) const {
    const std::size_t position = Position(key);
    return position == npos ? nullptr : &entries_[position].value;
}

}  // namespace brindle
