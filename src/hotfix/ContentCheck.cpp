#include "hotfix/ContentCheck.h"

#include <exception>
#include <optional>
#include <utility>

#include "hotfix/UtilsHash.h"
#include "hotfix/UtilsManifest.h"
#include "platform/log/Log.h"

namespace brindle {
namespace {

std::optional<JsonObject> LiveManifest(const std::filesystem::path& contentDir) {
    try {
        return UtilsManifest::ReadManifest(contentDir / "manifest.txt");
    } catch (const std::exception& error) {
        Log::Error(std::string("script assembly check: no readable manifest: ") + error.what());
        return std::nullopt;
    }
}

std::string ManifestEntry(const std::optional<JsonObject>& manifest, const std::string& key) {
    const JsonValue* entry = manifest ? manifest->if_contains(key) : nullptr;
    return entry && entry->is_string() ? std::string(entry->as_string()) : std::string();
}

}  // namespace

ContentCheck::ContentCheck(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

std::string ContentCheck::Expected(const std::string& key) const {
    return ManifestEntry(LiveManifest(contentDir_), key);
}

std::string ContentCheck::Mismatch(const std::string& key, std::span<const std::uint8_t> bytes) const {
    const std::string expected = Expected(key);
    if (expected.empty()) return "no manifest entry for " + key;
    const std::string actual = UtilsHash::Get(bytes);
    if (actual != expected) return key + " is " + actual + ", the manifest says " + expected;
    return "";
}

}  // namespace brindle
