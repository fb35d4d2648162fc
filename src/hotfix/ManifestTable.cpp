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
    if (token.find('\\') == std::string_view::npos) return token;
    std::string_view text;
    Check(value.get_string().get(text));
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
    table.Reserve(table.entries_.size());
    // Duplicates fold into the first place in one pass: every later entry
    // moves down to the next free place, which is never past it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < table.entries_.size(); ++i) {
        const Entry entry = table.entries_[i];
        std::uint32_t& slot = table.slots_[table.Slot(entry.key)];
        if (slot != 0) {
            table.entries_[slot - 1].value = entry.value;
            continue;
        }
        table.entries_[kept++] = entry;
        slot = static_cast<std::uint32_t>(kept);
    }
    table.entries_.resize(kept);
    return table;
}

void ManifestTable::Reserve(std::size_t entries) {
    slots_.assign(std::bit_ceil(std::max<std::size_t>(2 * entries, 2)), 0);
}

std::size_t ManifestTable::Slot(std::string_view key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(key) & mask;
    while (slots_[slot] != 0 && entries_[slots_[slot] - 1].key != key) slot = (slot + 1) & mask;
    return slot;
}

std::size_t ManifestTable::Position(std::string_view key) const {
    if (slots_.empty()) return npos;
    const std::uint32_t slot = slots_[Slot(key)];
    return slot == 0 ? npos : slot - 1;
}

const std::string_view* ManifestTable::Find(std::string_view key) const {
    const std::size_t position = Position(key);
    return position == npos ? nullptr : &entries_[position].value;
}

}  // namespace brindle
