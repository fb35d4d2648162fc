#pragma once

#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brindle {

// A JSON node. Objects keep their members in insertion order with hashed
// look-up, which is what manifests of 100,000 entries need.
using JsonValue = boost::json::value;
using JsonObject = boost::json::object;
using JsonArray = boost::json::array;

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The few reads the managers need on top of boost::json. Parse throws
// JsonError; the readers answer std::nullopt for a missing or mistyped member.
class Json {
public:
    // Documents nest up to this many levels (arrays and objects).
    static constexpr std::size_t kMaxDepth = 512;

    // A leading UTF-8 byte-order mark is dropped; nesting up to kMaxDepth.
    static JsonValue Parse(std::string_view text);
    // The same, the value's nodes allocated from storage.
    static JsonValue Parse(std::string_view text, boost::json::storage_ptr storage);
    static boost::json::parse_options ParseOptions();
    static std::string_view WithoutByteOrderMark(std::string_view text);
    // Compact text: no spaces, members in insertion order.
    static std::string Serialize(const JsonValue& value);

    static bool Has(const JsonObject& object, std::string_view key);
    static const JsonValue* Find(const JsonObject& object, std::string_view key);

    // Integer reads that refuse values outside the type's range and non-integers.
    static std::optional<std::int32_t> AsInt32(const JsonValue& value);
    static std::optional<std::int64_t> AsInt64(const JsonValue& value);
    static std::optional<double> AsDouble(const JsonValue& value);
    static std::optional<std::string> AsString(const JsonValue& value);

    static std::optional<std::int32_t> GetInt32(const JsonObject& object, std::string_view key);
    static std::optional<std::int64_t> GetInt64(const JsonObject& object, std::string_view key);
    static std::optional<std::string> GetString(const JsonObject& object, std::string_view key);
    static const JsonObject* GetObject(const JsonObject& object, std::string_view key);
};

}  // namespace brindle
