/*
 * Builds the ordered table of callback shapes and answers lookups in it. Small helpers make one
 * entry each, two builder functions gather these into lists, and Add appends the lists to the
 * static registered_ vector. RegisterDelegate has to run before any lookup: while the vector is
 * empty, Converter answers nullptr and HasSignature answers false. Both lookups scan from the
 * front, one by concrete type name and the other by shape.
 */
#include "scripthost/ScriptCatalogue.h"

#include <array>

#include "scripthost/ScriptBindings.h"

namespace brindle {
namespace {

using T = ScriptType;
using Entry = ScriptCatalogue::Entry;
using Kind = ScriptCatalogue::Kind;

// The nullopt result marks an action, which keeps M({T::Int}) unequal to F({T::Int}, T::Int) when
// HasSignature compares shapes.
Entry M(std::vector<T> parameters) {
    return {Kind::MethodSignature, {std::move(parameters), std::nullopt}, {}};
}
Entry F(std::vector<T> parameters, T result) {
    return {Kind::FunctionSignature, {std::move(parameters), result}, {}};
}
Entry C(std::string concrete, std::vector<T> parameters) {
    return {Kind::Converter, {std::move(parameters), std::nullopt}, std::move(concrete)};
}
// Differs from the overload above only in filling the result, so the presence of a third argument
// decides whether the wrapped callback is an action or a function.
Entry C(std::string concrete, std::vector<T> parameters, T result) {
    return {Kind::Converter, {std::move(parameters), result}, std::move(concrete)};
}

// The ten value kinds a tween sets and reads, in catalogue order, with the
// type argument its setter and getter carry.
constexpr std::array<std::pair<T, const char*>, 10> kTweened = {{
    {T::Int, "Int32"},
    {T::Double, "Double"},
    {T::String, "String"},
    {T::Vector2, "Vector2"},
    {T::Vector3, "Vector3"},
    {T::Vector4, "Vector4"},
    {T::Quaternion, "Quaternion"},
    {T::Colour, "Color"},
    {T::Rect, "Rect"},
    {T::RectOffset, "RectOffset"},
}};

// Gives one plain callback, then ten setters, then ten getters: 1 + 10 + 10 = 21 entries, the
// number TweenConverterCount states. A row added to kTweened adds two entries and shifts
// everything registered after them.
std::vector<Entry> TweenConverters() {
    std::vector<Entry> entries{C("Brindlemoor.Tweening.TweenCallback", {})};
    for (const auto& [type, name] : kTweened) {
        entries.push_back(C(std::string("Brindlemoor.Tweening.TweenSetter<") + name + ">", {type}));
    }
    // A separate pass keeps the setters together at positions 1 to 10 and the getters at 11 to 20.
    // T::Colour, eighth in the table, gives TweenSetter<Color> at 8, taking a colour, and
    // TweenGetter<Color> at 18, taking nothing and returning one.
    for (const auto& [type, name] : kTweened) {
        entries.push_back(
            C(std::string("Brindlemoor.Tweening.TweenGetter<") + name + ">", {}, type));
    }
    return entries;
}

// Lists the 79 signatures with 13 more converters mixed in between them; with the 21 tween
// converters that makes the 34 of ConverterCount. Adding or removing a line means changing the
// matching constant in the header.
std::vector<Entry> Signatures() {
    const std::string event = "Brindlemoor.Events.UIEvent";
    return {
        F({T::ScriptObject, T::ScriptObject}, T::Int),
        C("System.Comparison<script object>", {T::ScriptObject, T::ScriptObject}, T::Int),

        M({T::String}),
        M({T::String, T::String}),
        M({T::String, T::Int}),
        M({T::String, T::Double}),
        M({T::String, T::Bool}),
        M({T::String, T::String, T::String}),
        M({T::String, T::Double, T::Bool}),
        M({T::String, T::Double, T::Bool, T::Bool}),
        M({T::Int}),
        M({T::Int, T::String}),
        M({T::Int, T::Int}),
        M({T::Int, T::Double}),
        M({T::Int, T::Bool}),
        M({T::Double}),
        M({T::Double, T::String}),
        M({T::Double, T::Int}),
        M({T::Double, T::Double}),
        M({T::Double, T::Bool}),
        M({T::Bool}),
        M({T::Bool, T::String}),
        M({T::Bool, T::Int}),
        M({T::Bool, T::Double}),
        M({T::Bool, T::Bool}),
        M({T::SceneNode}),

        F({}, T::String),
        F({T::String}, T::String),
        F({T::String}, T::Int),
        F({T::String}, T::Double),
        F({T::String}, T::Bool),
        F({T::String, T::String}, T::String),
        F({T::String, T::Double}, T::Bool),
        F({T::String, T::Double, T::Bool}, T::Bool),
        F({}, T::Int),
        F({T::Int}, T::String),
        F({T::Int, T::String}, T::String),
        F({T::Int}, T::Int),
        F({T::Int}, T::Double),
        F({T::Int}, T::Bool),
        F({}, T::Double),
        F({T::Double}, T::String),
        F({T::Double}, T::Int),
        F({T::Double}, T::Double),
        F({T::Double}, T::Bool),
        F({}, T::Bool),
        F({T::Bool}, T::String),
        F({T::Bool}, T::Int),
        F({T::Bool}, T::Double),
        F({T::Bool}, T::Bool),

        M({T::Vector2}),
        M({T::Vector3}),
        M({T::Float}),
        M({T::String, T::Float}),
        M({T::Bytes}),
        M({T::ListOfString}),
        M({T::String, T::ListOfInt}),
        M({T::StringDictionary}),
        M({T::Sprite}),

        F({T::RectTransform}, T::Float),

        M({T::ScriptObject}),
        M({T::AnyArray}),

        F({}, T::Any),
        F({T::Any}, T::Any),
        F({T::Any, T::Any}, T::Any),
        F({T::ListOfScriptObject, T::ListOfScriptObject}, T::Int),

        M({T::ListOfScriptObject}),
        M({T::EventData}),
        M({T::Texture}),
        M({T::Json, T::Int}),
        M({T::Int, T::Json}),
        M({T::Json, T::String}),
        M({T::String, T::Json}),
        M({T::Json, T::Bool}),
        M({T::Bool, T::Json}),
        M({T::Transform, T::Int}),
        M({T::SceneNode, T::Int, T::Json}),
        C("LoopScrollView.UpdateItemDelegate", {T::SceneNode, T::Int, T::Json}),

        F({T::SceneNode, T::Int, T::Json, T::Bool}, T::Float),
        C("LoopScrollView.UpdateItemCustomHeightDelegate", {T::SceneNode, T::Int, T::Json, T::Bool},
          T::Float),
        C(event + "<Texture2D>", {T::Texture}),
        C(event, {}),
        C(event + "<String>", {T::String}),
        C("System.Comparison<List<script object>>", {T::ListOfScriptObject, T::ListOfScriptObject},
          T::Int),
        C("System.Predicate<script object>", {T::ScriptObject}, T::Bool),
        C(event + "<Boolean>", {T::Bool}),
        C(event + "<Vector2>", {T::Vector2}),
        C(event + "<Vector3>", {T::Vector3}),
        C(event + "<Single>", {T::Float}),
        C(event + "<PointerEventData>", {T::EventData}),

        F({T::ScriptObject}, T::Bool),
        M({T::Transform}),
    };
}

}  // namespace

// Appending keeps the order of the given list. Growth may move the entries, so a pointer obtained
// from Converter does not outlive a later Add.
void ScriptCatalogue::Add(std::vector<Entry> entries) {
    for (Entry& entry : entries) {
        registered_.push_back(std::move(entry));
    }
}

void ScriptCatalogue::RegisterTweenDelegate() {
    Add(TweenConverters());
}

void ScriptCatalogue::RegisterDelegate() {
    // A second pass would append every entry again and break the fixed positions and counts. A
    // non-empty vector is the only sign that registration has happened.
    if (IsRegistered()) {
        return;
    }
    // The tween converters go first, so they hold positions 0 to 20 and the list from Signatures
    // starts at 21.
    RegisterTweenDelegate();
    Add(Signatures());
    // JSON redirections, value types and the iterator adaptor live on the
    // managed side of the API assembly; what remains here are the direct calls.
    ScriptBindings::Register();
}

const ScriptCallbackShape* ScriptCatalogue::Converter(std::string_view concrete) {
    for (const Entry& entry : registered_) {
        // The name has to match character for character, type argument included:
        // "Brindlemoor.Events.UIEvent<Boolean>" is found, while "Brindlemoor.Events.UIEvent<bool>"
        // gives nullptr.
        if (entry.kind == Kind::Converter && entry.concrete == concrete) {
            return &entry.shape;
        }
    }
    return nullptr;
}

bool ScriptCatalogue::HasSignature(const ScriptCallbackShape& shape) {
    for (const Entry& entry : registered_) {
        // Converters are skipped even when their shape is equal. An action taking one T::Vector4
        // appears only as a tween setter, so asking for that shape answers false.
        if (entry.kind != Kind::Converter && entry.shape == shape) {
            return true;
        }
    }
    return false;
}

}  // namespace brindle
