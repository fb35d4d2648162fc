/*
 * Turns the members of one JSON object into typed values, and anything of the wrong shape into a
 * UiBundleError that names the place. A present member is looked up through Take, which records
 * its key; an absent one gives the caller's fallback or null. Callers ask for the members they
 * know and call Finish last, since it refuses whatever has not been asked for by then. The reader
 * holds a reference to the object, so the JSON must outlive both the reader and the pointers that
 * Array and Object return.
 */
#include "ui/UiNodeReader.h"

#include <cmath>
#include <cstdlib>

#include "platform/engine/SceneNode.h"
#include "platform/ui/RichText.h"
#include "ui/UiBundle.h"

namespace brindle {

UiNodeReader::UiNodeReader(const JsonObject& obj, std::string location) : object(obj), where(std::move(location)) {}

bool UiNodeReader::Has(std::string_view key) const { return Json::Has(object, key); }

const JsonValue* UiNodeReader::Take(std::string_view key) {
    // Recorded even when the object lacks the key: asking for a member is what makes it known to
    // Finish.
    taken.emplace(key);
    return Json::Find(object, key);
}

void UiNodeReader::Fail(std::string_view what) const {
    throw UiBundleError("UI bundle: " + where + ": " + std::string(what));
}

std::string UiNodeReader::String(std::string_view key, std::string fallback) {
    const JsonValue* value = Take(key);
    if (!value) return fallback;
    auto text = Json::AsString(*value);
    if (!text) Fail(std::string(key) + " is not a string");
    return *text;
}

float UiNodeReader::Number(std::string_view key, float fallback) {
    const JsonValue* value = Take(key);
    if (!value) return fallback;
    auto number = Json::AsDouble(*value);
    if (!number) Fail(std::string(key) + " is not a number");
    return static_cast<float>(*number);
}

bool UiNodeReader::Bool(std::string_view key, bool fallback) {
    const JsonValue* value = Take(key);
    if (!value) return fallback;
    if (!value->is_bool()) Fail(std::string(key) + " is not true or false");
    return value->as_bool();
}

Vec2 UiNodeReader::Pair(std::string_view key, Vec2 fallback) {
    const JsonValue* value = Take(key);
    if (!value) return fallback;
    const JsonArray* pair = value->if_array();
    // The size is checked before either element is touched, so a non-array, [1] or [1, 2, 3]
    // leaves both optionals empty and ends in the same failure as an element that is no number.
    auto x = pair && pair->size() == 2 ? Json::AsDouble((*pair)[0]) : std::nullopt;
    auto y = pair && pair->size() == 2 ? Json::AsDouble((*pair)[1]) : std::nullopt;
    if (!x || !y) Fail(std::string(key) + " is not a pair of numbers");
    return {static_cast<float>(*x), static_cast<float>(*y)};
}

Color UiNodeReader::ColorValue(std::string_view key, Color fallback) {
    std::string text = String(key, "");
    // An empty string counts as no colour given, the same as an absent member.
    if (text.empty()) return fallback;
    std::optional<Color> color = RichText::HexColor(text);
    if (!color) Fail(std::string(key) + " is not #RRGGBB or #RRGGBBAA");
    return *color;
}

RectOffset UiNodeReader::Offsets(std::string_view key, RectOffset fallback) {
    const JsonValue* value = Take(key);
    if (!value) return fallback;
    const JsonArray* four = value->if_array();
    int sides[4] = {};
    // A bad element sets four to null, which also ends the loop. 2.5 fails the floor test and
    // 2000000 the 1e6 limit, which keeps the cast to int in range.
    for (std::size_t i = 0; four && four->size() == 4 && i < 4; ++i) {
        auto number = Json::AsDouble((*four)[i]);
        if (!number || *number != std::floor(*number) || std::abs(*number) > 1e6) four = nullptr;
        else sides[i] = static_cast<int>(*number);
    }
    if (!four || four->size() != 4) Fail(std::string(key) + " is not four whole numbers [left, right, top, bottom]");
    return {sides[0], sides[1], sides[2], sides[3]};
}

int UiNodeReader::Choice(std::string_view key, std::initializer_list<const char*> names, int fallback) {
    if (!Has(key)) return fallback;
    const std::string given = String(key, "");
    int index = 0;
    std::string known;
    for (const char* name : names) {
        if (given == name) return index;
        // index is both the result and the comma test: it is still 0 at the first name, so the
        // list in the failure text starts without a comma.
        known += (index++ ? ", " : "") + std::string(name);
    }
    Fail(std::string(key) + " is not one of " + known);
}

TextAlignment UiNodeReader::Alignment(std::string_view key, TextAlignment fallback) {
    // The position is cast straight to the enum, so this list must keep the order of the
    // TextAlignment enumerators: "MiddleCenter" is position 4.
    return static_cast<TextAlignment>(Choice(key,
                                             {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"},
                                             static_cast<int>(fallback)));
}

SceneNode* UiNodeReader::Node(std::string_view key, const SceneNode& from) {
    const std::string path = String(key, "");
    if (path.empty()) return nullptr;
    SceneNode* found = from.FindChild(path);
    if (!found) Fail(std::string(key) + " names no child: " + path);
    return found;
}

const JsonArray* UiNodeReader::Array(std::string_view key) {
    const JsonValue* value = Take(key);
    if (!value) return nullptr;
    if (!value->is_array()) Fail(std::string(key) + " is not an array");
    return &value->as_array();
}

const JsonObject* UiNodeReader::Object(std::string_view key) {
    const JsonValue* value = Take(key);
    if (!value) return nullptr;
    if (!value->is_object()) Fail(std::string(key) + " is not an object");
    return &value->as_object();
}

void UiNodeReader::Finish() const {
    for (const auto& [key, value] : object) {
        if (!taken.contains(std::string_view(key))) Fail("unknown member \"" + std::string(key) + "\"");
    }
}

}  // namespace brindle
