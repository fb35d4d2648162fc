/*
 * Puts Boost.JSON behind readers that report failure in one way: bad text throws JsonError, while
 * a missing or mistyped value gives an empty optional or a null pointer. Text loses its byte-order
 * mark, is parsed under the depth limit and becomes a tree. The Get functions look a member up
 * with Find and pass it to the matching As function, so callers cannot tell an absent member from
 * one of the wrong type.
 */
#include "platform/json/Json.h"

#include <limits>

#include "platform/json/JsonWriter.h"

namespace brindle {

JsonValue Json::Parse(std::string_view text) {
    return Parse(text, {});
}

JsonValue Json::Parse(std::string_view text, boost::json::storage_ptr storage) {
    boost::system::error_code ec;
    JsonValue value = boost::json::parse(WithoutByteOrderMark(text), ec, std::move(storage), ParseOptions());
    if (ec) throw JsonError(ec.message());
    return value;
}

boost::json::parse_options Json::ParseOptions() {
    boost::json::parse_options options;
    options.max_depth = kMaxDepth;
    return options;
}

std::string_view Json::WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
    return text;
}

std::string Json::Serialize(const JsonValue& value) {
    std::string out;
    JsonWriter(out).Value(value);
    return out;
}

bool Json::Has(const JsonObject& object, std::string_view key) { return object.contains(key); }

const JsonValue* Json::Find(const JsonObject& object, std::string_view key) {
    return object.if_contains(key);
}

std::optional<std::int64_t> Json::AsInt64(const JsonValue& value) {
    if (value.is_int64()) return value.get_int64();
    if (value.is_uint64()) {
        std::uint64_t u = value.get_uint64();
        // A tree may hold a small number as unsigned, so the value decides, not the kind:
        // 9223372036854775807 passes, 9223372036854775808 does not.
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(u);
        }
    }
    // Doubles end here even when whole: 3.0 is not read as 3.
    return std::nullopt;
}

std::optional<std::int32_t> Json::AsInt32(const JsonValue& value) {
    auto wide = AsInt64(value);
    // The range is checked at 64 bits, before narrowing, so 2147483648 is refused instead of
    // wrapping to a negative number.
    if (!wide || *wide < std::numeric_limits<std::int32_t>::min() ||
        *wide > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*wide);
}

std::optional<double> Json::AsDouble(const JsonValue& value) {
    if (value.is_double()) return value.get_double();
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    if (value.is_int64()) return static_cast<double>(value.get_int64());
    if (value.is_uint64()) return static_cast<double>(value.get_uint64());
    return std::nullopt;
}

std::optional<std::string> Json::AsString(const JsonValue& value) {
    if (!value.is_string()) return std::nullopt;
    return std::string(value.get_string());
}

std::optional<std::int32_t> Json::GetInt32(const JsonObject& object, std::string_view key) {
    const JsonValue* member = Find(object, key);
    return member ? AsInt32(*member) : std::nullopt;
}

std::optional<std::int64_t> Json::GetInt64(const JsonObject& object, std::string_view key) {
    const JsonValue* member = Find(object, key);
    return member ? AsInt64(*member) : std::nullopt;
}

std::optional<std::string> Json::GetString(const JsonObject& object, std::string_view key) {
    const JsonValue* member = Find(object, key);
    return member ? AsString(*member) : std::nullopt;
}

const JsonObject* Json::GetObject(const JsonObject& object, std::string_view key) {
    const JsonValue* member = Find(object, key);
    // The pointer refers into the searched object and lasts only as long as that member does.
    return member && member->is_object() ? &member->get_object() : nullptr;
}

}  // namespace brindle
