#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "platform/json/Json.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"

namespace brindle {

class SceneNode;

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
    // [left, right, top, bottom] whole numbers.
    RectOffset Offsets(std::string_view key, RectOffset fallback);
    // The index of the name given among `names`.
    int Choice(std::string_view key, std::initializer_list<const char*> names, int fallback);
    // "UpperLeft" ... "LowerRight".
    TextAlignment Alignment(std::string_view key, TextAlignment fallback);
    // The node at the slash path below `from`; nullptr when no path is given,
    // a failure when it names no node.
    SceneNode* Node(std::string_view key, const SceneNode& from);
    const JsonArray* Array(std::string_view key);
    const JsonObject* Object(std::string_view key);
    // Throws UiBundleError for members no read asked for.
    void Finish() const;
    [[noreturn]] void Fail(std::string_view what) const;
    // Where in the bundle the object lies, as failures name it.
    const std::string& Where() const { return where; }

private:
    const JsonValue* Take(std::string_view key);

    const JsonObject& object;
    std::string where;
    std::set<std::string, std::less<>> taken;
};

}  // namespace brindle
