/*
 * Builds an AnimatorController from its JSON description. Read stores the parameters, then the
 * states with their clips, then the default state and the transitions; this order is needed
 * because the later parts name earlier ones and are resolved to indexes at once. The helpers wrap
 * each JSON object in a UiNodeReader, take the values they know and end with Finish. The code
 * counts on Fail leaving by an exception, as results are dereferenced right after a failed check.
 */
#include "ui/AnimatorControllerReader.h"

#include <algorithm>
#include <map>

#include "ui/UiBundle.h"
#include "ui/UiNodeReader.h"

namespace brindle {
namespace {

using Controller = AnimatorController;

const std::map<std::string, Controller::ParameterType, std::less<>> kTypes{
    {"float", Controller::ParameterType::Float}, {"int", Controller::ParameterType::Int},
    {"bool", Controller::ParameterType::Bool},   {"trigger", Controller::ParameterType::Trigger},
};
const std::map<std::string, Controller::Mode, std::less<>> kModes{
    {"if", Controller::Mode::If},         {"ifNot", Controller::Mode::IfNot},   {"greater", Controller::Mode::Greater},
    {"less", Controller::Mode::Less},     {"equals", Controller::Mode::Equals}, {"notEquals", Controller::Mode::NotEquals},
};
const std::map<std::string, AnimationCurve::Interpolation, std::less<>> kInterpolations{
    {"linear", AnimationCurve::Interpolation::Linear},
    {"constant", AnimationCurve::Interpolation::Constant},
    {"smooth", AnimationCurve::Interpolation::Smooth},
};

// Looks the text under `key` up in `choices`, matching the exact spelling. The fallback goes
// through the same lookup, so it must itself be a key of the table: a condition without "mode"
// uses "if" and gets Mode::If, while "IF" fails.
template <typename T>
T Choice(UiNodeReader& reader, const char* key, const std::map<std::string, T, std::less<>>& choices,
         const std::string& fallback) {
    std::string name = reader.String(key, fallback);
    auto it = choices.find(name);
    if (it == choices.end()) reader.Fail(std::string("unknown ") + key + " \"" + name + "\"");
    return it->second;
}

// Each member of `array` must be an object; `read` takes its reader.
template <typename Read>
void EachObject(UiNodeReader& owner, const char* key, const std::string& where, Read read) {
    const JsonArray* array = owner.Array(key);
    // A missing array counts as an empty one; callers that need entries check for them afterwards.
    if (!array) return;
    for (std::size_t i = 0; i < array->size(); ++i) {
        if (!(*array)[i].is_object()) owner.Fail(std::string(key) + " holds a non-object");
        // The place text grows with each level for error messages: `where` "Menu" with key
        // "states" and i = 1 gives "Menu states[1]".
        UiNodeReader reader((*array)[i].as_object(), where + " " + key + "[" + std::to_string(i) + "]");
        read(reader);
        reader.Finish();
    }
}

// Needs at least one key, each with exactly two numbers: [0.5, 1] becomes value 1 at time 0.5,
// while [0.5] or [0, 1, 2] fails. The keys stay in the order written.
std::vector<AnimationCurve::Key> Keys(UiNodeReader& reader) {
    std::vector<AnimationCurve::Key> keys;
    const JsonArray* array = reader.Array("keys");
    if (!array || array->empty()) reader.Fail("a curve needs keys");
    for (const JsonValue& key : *array) {
        const JsonArray* pair = key.if_array();
        auto time = pair && pair->size() == 2 ? Json::AsDouble((*pair)[0]) : std::nullopt;
        auto value = pair && pair->size() == 2 ? Json::AsDouble((*pair)[1]) : std::nullopt;
        if (!time || !value) reader.Fail("a key is not [time, value]");
        keys.push_back({static_cast<float>(*time), static_cast<float>(*value)});
    }
    return keys;
}

AnimationClip Clip(const JsonObject& json, const std::string& where) {
    UiNodeReader reader(json, where + " clip");
    AnimationClip clip;
    // The latest curve end or event time seen so far, used as the default length. Curves ending at
    // 0.8 and an event at 1.2 give 1.2; a clip with neither gets 0.
    float last = 0;
    EachObject(reader, "curves", where, [&](UiNodeReader& curve) {
        std::string path = curve.String("path", "");
        std::string name = curve.String("property", "");
        auto property = AnimationClip::PropertyNamed(name);
        if (!property) curve.Fail("unknown property \"" + name + "\"");
        auto interpolation = Choice(curve, "interpolation", kInterpolations, "linear");
        AnimationCurve values(Keys(curve), interpolation);
        // Must come before the push below, which moves `values` away.
        last = std::max(last, values.EndTime());
        clip.tracks.push_back({std::move(path), *property, std::move(values)});
    });
    EachObject(reader, "events", where, [&](UiNodeReader& event) {
        std::string function = event.String("function", "");
        if (function.empty()) event.Fail("an event needs a function");
        float time = event.Number("time", 0);
        last = std::max(last, time);
        clip.events.push_back({time, std::move(function), event.String("parameter", "")});
    });
    // Puts the events in time order; the stable sort keeps events of equal time in the order of
    // the file.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    // Read after both lists, when `last` is final. A length given in the JSON is taken as it is,
    // even when it is shorter than `last`.
    clip.length = reader.Number("length", last);
    clip.loop = reader.Bool("loop", false);
    reader.Finish();
    return clip;
}

// Turns a state name into its index. "Any" is tested before the lookup, so where it is allowed it
// means kAnyState even if a state has that name. A missing key reads as an empty name, which no
// state can have, and so fails.
int StateIndex(UiNodeReader& reader, const Controller& controller, const char* key, bool anyAllowed) {
    std::string name = reader.String(key, "");
    if (anyAllowed && name == "Any") return Controller::kAnyState;
    auto index = controller.FindState(name);
    if (!index) reader.Fail(std::string(key) + " names no state: " + name);
    return static_cast<int>(*index);
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorControllerReader::Read(const JsonObject& json,
                                                                         const std::string& where) {
    auto controller = std::make_shared<Controller>();
    UiNodeReader reader(json, where);
    EachObject(reader, "parameters", where, [&](UiNodeReader& parameter) {
        std::string name = parameter.String("name", "");
        if (name.empty()) parameter.Fail("a parameter needs a name");
        auto type = Choice(parameter, "type", kTypes, "float");
        // Each default is held as a float whatever the type: a bool becomes 1 or 0, a number stays
        // as it is, and a trigger starts at 0 without its "default" being read.
        float value = type == Controller::ParameterType::Bool ? (parameter.Bool("default", false) ? 1.0f : 0.0f)
                      : type == Controller::ParameterType::Trigger ? 0.0f
                                                                   : parameter.Number("default", 0);
        controller->parameters.push_back({std::move(name), type, value});
    });
    EachObject(reader, "states", where, [&](UiNodeReader& state) {
        std::string name = state.String("name", "");
        // Names must be unique because transitions and the default state refer to states by name;
        // a second "Show" fails here.
        if (name.empty() || controller->FindState(name)) state.Fail("a state needs a name of its own");
        const JsonObject* clip = state.Object("clip");
        // A state without a clip gets an empty AnimationClip, so it still has an index and can be
        // a transition's source or target.
        controller->states.push_back({name, clip ? Clip(*clip, where + " " + name) : AnimationClip{},
                                      state.Number("speed", 1)});
    });
    if (controller->states.empty()) reader.Fail("a controller needs a state");
    if (reader.Has("defaultState")) {
        // The cast to an unsigned index relies on anyAllowed being false, which keeps kAnyState
        // from being returned here.
        controller->defaultState = static_cast<std::size_t>(StateIndex(reader, *controller, "defaultState", false));
    }
    EachObject(reader, "transitions", where, [&](UiNodeReader& transition) {
        Controller::Transition made;
        made.from = StateIndex(transition, *controller, "from", true);
        made.to = StateIndex(transition, *controller, "to", false);
        // Set only when the key is present, so that a transition without an exit time stays
        // distinct from one with exit time 1.
        if (transition.Has("exitTime")) made.exitTime = transition.Number("exitTime", 1);
        EachObject(transition, "conditions", where, [&](UiNodeReader& condition) {
            std::string name = condition.String("parameter", "");
            auto parameter = controller->FindParameter(name);
            if (!parameter) condition.Fail("names no parameter: " + name);
            // Conditions hold the parameter's index, not its name, so the parameter list must keep
            // its order from here on.
            made.conditions.push_back({*parameter, Choice(condition, "mode", kModes, "if"),
                                       condition.Number("threshold", 0)});
        });
        controller->transitions.push_back(std::move(made));
    });
    reader.Finish();
    return controller;
}

}  // namespace brindle
