#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"

namespace brindle {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one settings document every program reads (`--settings FILE`): server
// addresses, passphrase, scrambler tables and the scene's values. Keys are the
// settings' own names. Secrets live here and nowhere in the source code.
class Settings {
public:
    Settings() = default;
    explicit Settings(JsonObject document) : document_(std::move(document)) {}

    // Throws SettingsError naming the file when it cannot be read or parsed.
    static Settings FromFile(const std::filesystem::path& path);

    // The settings the running program was started with.
    static const Settings& Current();
    static void SetCurrent(Settings settings);

    bool Has(std::string_view key) const { return document_.contains(key); }
    // Typed reads: throw SettingsError naming the key when it is missing or mistyped.
    std::string String(std::string_view key) const;
    std::int64_t Int(std::string_view key) const;
    bool Bool(std::string_view key) const;
    // An array of integers 0..255 of exactly `length` entries.
    std::vector<std::uint8_t> ByteTable(std::string_view key, std::size_t length) const;

    std::string StringOr(std::string_view key, std::string_view fallback) const;
    std::int64_t IntOr(std::string_view key, std::int64_t fallback) const;
    bool BoolOr(std::string_view key, bool fallback) const;

    const JsonObject& Document() const { return document_; }

private:
    const JsonValue& Required(std::string_view key) const;

    JsonObject document_;
};

}  // namespace brindle
