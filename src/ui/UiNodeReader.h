#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/json/Json.h"
#include "platform/ui/UiTypes.h"

namespace brindle {

// Typed reads of one JSON object of a UI bundle that remember which members
// were read, so Finish() can refuse the ones nobody knows (typos).
class UiNodeReader {
public:
    UiNodeReader(const JsonObject& object, std::string where);

    bool Has(std::string_view key) const;
    std::string String(std::string_view key, std::string fallback);
    float Number(std::string_view key, float fallback);
    bool Bool(std::string_view key, bool fallback);
    Vec2 Pair(std::string_view key, Vec2 fallback);
    Color ColorValue(std::string_view key, Color fallback);
    const JsonArray* Array(std::string_view key);
    const JsonObject* Object(std::string_view key);
    // Throws UiBundleError for members no read asked for.
    void Finish() const;
    [[noreturn]] void Fail(std::string_view what) const;

private:
    const JsonValue* Take(std::string_view key);

    const JsonObject& object;
    std::string where;
    std::set<std::string, std::less<>> taken;
};

}  // namespace brindle
