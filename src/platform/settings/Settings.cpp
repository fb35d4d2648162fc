/*
 * Loads a JSON object from a file and hands out typed values by key, failing with an error that
 * names the file or the key. The typed reads go through Required, which rejects a missing key, and
 * then check the type. One process-wide copy sits behind Current and SetCurrent; until SetCurrent
 * runs, Current gives an empty document in which each required read throws.
 */
#include "platform/settings/Settings.h"

#include <fstream>
#include <sstream>

namespace brindle {
namespace {

// Built on first use, so Current also works from another file's static initialiser.
Settings& CurrentSlot() {
    static Settings current;
    return current;
}

SettingsError BadKey(std::string_view key, std::string_view what) {
    return SettingsError("setting \"" + std::string(key) + "\": " + std::string(what));
}

}  // namespace

Settings Settings::FromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SettingsError("cannot read settings file " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    JsonValue value;
    try {
        value = Json::Parse(text.str());
    } catch (const JsonError& e) {
        throw SettingsError("settings file " + path.string() + " is not valid JSON: " + e.what());
    }
    // Lookups are by key, so a file holding [1, 2] parses but is refused here.
    if (!value.is_object()) throw SettingsError("settings file " + path.string() + " is not a JSON object");
    return Settings(std::move(value.get_object()));
}

const Settings& Settings::Current() { return CurrentSlot(); }
void Settings::SetCurrent(Settings settings) { CurrentSlot() = std::move(settings); }

// The reference points into document_ and must not outlive this object or a reassignment of it.
const JsonValue& Settings::Required(std::string_view key) const {
    const JsonValue* value = document_.if_contains(key);
    if (!value) throw BadKey(key, "missing");
    return *value;
}

std::string Settings::String(std::string_view key) const {
    auto text = Json::AsString(Required(key));
    if (!text) throw BadKey(key, "must be a string");
    return *text;
}

std::int64_t Settings::Int(std::string_view key) const {
    auto number = Json::AsInt64(Required(key));
    if (!number) throw BadKey(key, "must be an integer");
    return *number;
}

bool Settings::Bool(std::string_view key) const {
    const JsonValue& value = Required(key);
    if (!value.is_bool()) throw BadKey(key, "must be true or false");
    return value.get_bool();
}

std::vector<std::uint8_t> Settings::ByteTable(std::string_view key, std::size_t length) const {
    const JsonValue& value = Required(key);
    std::string shape = "must be an array of " + std::to_string(length) + " integers 0-255";
    if (!value.is_array() || value.get_array().size() != length) throw BadKey(key, shape);
    std::vector<std::uint8_t> table;
    for (const JsonValue& entry : value.get_array()) {
        auto number = Json::AsInt64(entry);
        // The range check has to precede the narrowing cast, which would turn 256 into 0.
        if (!number || *number < 0 || *number > 255) throw BadKey(key, shape);
        table.push_back(static_cast<std::uint8_t>(*number));
    }
    return table;
}

// The fallback covers an absent key only; a present key of the wrong type still throws.
std::string Settings::StringOr(std::string_view key, std::string_view fallback) const {
    return Has(key) ? String(key) : std::string(fallback);
}

std::int64_t Settings::IntOr(std::string_view key, std::int64_t fallback) const {
    return Has(key) ? Int(key) : fallback;
}

bool Settings::BoolOr(std::string_view key, bool fallback) const {
    return Has(key) ? Bool(key) : fallback;
}

}  // namespace brindle
