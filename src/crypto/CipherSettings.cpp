/*
 * Checks three cipher settings and words what is wrong with them. Problems walks a table of key
 * and rule pairs, looks each key up in the settings document and turns a rule's complaint into one
 * line. The two number tables share ByteTable and take their lengths from AESByte.
 */
#include "crypto/CipherSettings.h"

#include "crypto/AESByte.h"

namespace brindle {
namespace {

// The passphrase is as long as the key derivation was made for.
constexpr std::size_t kKeyTextLength = 14;

// Returns the complaint, or nullopt for a good table. A wrong length names the actual count; a bad
// entry does not say which one it was.
std::optional<std::string> ByteTable(const JsonValue& value, std::size_t length) {
    std::string shape = "must be an array of " + std::to_string(length) + " integers 0-255";
    if (!value.is_array()) return shape;
    const JsonArray& entries = value.get_array();
    if (entries.size() != length) return shape + ", not " + std::to_string(entries.size()) + " entries";
    for (const JsonValue& entry : entries) {
        auto number = Json::AsInt64(entry);
        if (!number || *number < 0 || *number > 255) return shape;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CipherSettings::KeyText(const JsonValue& value) {
    if (!value.is_string()) return "must be a string";
    std::size_t actual = value.get_string().size();
    if (actual != kKeyTextLength) {
        return "must be " + std::to_string(kKeyTextLength) + " characters, not " + std::to_string(actual);
    }
    return std::nullopt;
}

std::optional<std::string> CipherSettings::OrNums(const JsonValue& value) {
    return ByteTable(value, AESByte::orNumLen);
}

std::optional<std::string> CipherSettings::AddNums(const JsonValue& value) {
    return ByteTable(value, AESByte::addNumLen);
}

std::vector<std::string> CipherSettings::Problems(const Settings& settings) {
    using Rule = std::optional<std::string> (*)(const JsonValue&);
    static constexpr std::pair<const char*, Rule> kRules[] = {
        {"KeyText", KeyText}, {"orNums", OrNums}, {"addNums", AddNums}};
    std::vector<std::string> problems;
    // The loop does not stop at the first problem, so one call reports them all, in table order.
    for (const auto& [key, rule] : kRules) {
        const JsonValue* value = settings.Document().if_contains(key);
        // "missing" means the key is absent. A key present with a JSON null goes to its rule and
        // fails there on its type.
        std::optional<std::string> problem = value ? rule(*value) : std::optional<std::string>("missing");
        if (problem) problems.push_back(std::string("setting \"") + key + "\": " + *problem);
    }
    return problems;
}

}  // namespace brindle
