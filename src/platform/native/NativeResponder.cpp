/*
 * Reads answer rules from JSON and picks the answers for a call. FromFile parses the text and
 * passes it to FromDocument, which checks each member while ReadRule and ReadAnswer build the
 * rules. A bad member stops the loading with a NativeResponderError that says where it sits.
 * Afterwards AnswersFor searches the rules in file order, and a rule marked once disappears with
 * its first use.
 */
#include "platform/native/NativeResponder.h"

#include <fstream>
#include <iterator>

namespace brindle {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw NativeResponderError(what); }

// An optional member may be absent and then reads as "", but one that is present with another type
// fails either way.
std::string Text(const JsonObject& object, std::string_view key, const std::string& where, bool required) {
    const JsonValue* value = object.if_contains(key);
    if (!value) {
        if (required) Fail(where + ": \"" + std::string(key) + "\" is missing");
        return "";
    }
    if (!value->is_string()) Fail(where + ": \"" + std::string(key) + "\" must be a string");
    return std::string(value->get_string());
}

NativeResponder::Answer ReadAnswer(const JsonValue& value, const std::string& where) {
    if (!value.is_object()) Fail(where + " must be an object");
    const JsonObject& object = value.get_object();
    // Target also sets the defaults, an empty text and no delay, which the members below replace
    // if present.
    auto answer = NativeResponder::Target(Text(object, "to", where, true));
    if (!answer) Fail(where + ": \"to\" must be Object.Method");
    answer->text = Text(object, "text", where, false);
    if (const JsonValue* after = object.if_contains("after")) {
        auto seconds = Json::AsDouble(*after);
        if (!seconds || *seconds < 0) Fail(where + ": \"after\" must be a number of seconds, 0 or more");
        answer->after = *seconds;
    }
    return *answer;
}

}  // namespace

NativeResponder NativeResponder::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail("native responder " + file.string() + ": cannot be read");
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        return FromDocument(Json::Parse(text));
    } catch (const JsonError& error) {
        Fail("native responder " + file.string() + ": not JSON: " + error.what());
    } catch (const NativeResponderError& error) {
        Fail("native responder " + file.string() + ": " + error.what());
    }
}

NativeResponder NativeResponder::FromDocument(const JsonValue& document) {
    if (!document.is_object()) Fail("the document must be an object");
    NativeResponder responder;
    const JsonObject& object = document.get_object();
    if (object.contains("androidId")) responder.androidId_ = Text(object, "androidId", "the document", true);
    if (const JsonValue* rules = object.if_contains("rules")) {
        if (!rules->is_array()) Fail("\"rules\" must be an array");
        for (std::size_t i = 0; i < rules->get_array().size(); ++i) {
            responder.rules_.push_back(ReadRule(rules->get_array()[i], i));
        }
    }
    return responder;
}

NativeResponder::Rule NativeResponder::ReadRule(const JsonValue& value, std::size_t index) {
    // Counted from 1 for the reader of the message: index 0 is "rule 1".
    const std::string where = "rule " + std::to_string(index + 1);
    if (!value.is_object()) Fail(where + " must be an object");
    const JsonObject& object = value.get_object();
    Rule rule;
    rule.on = Text(object, "on", where, true);
    // Left empty, it lets the rule match a call from any plug-in.
    rule.plugin = Text(object, "plugin", where, false);
    if (const JsonValue* once = object.if_contains("once")) {
        if (!once->is_bool()) Fail(where + ": \"once\" must be true or false");
        rule.once = once->get_bool();
    }
    const JsonValue* answers = object.if_contains("answers");
    // The array must be there but may be empty; such a rule still matches and so silences later
    // rules for the same call.
    if (!answers || !answers->is_array()) Fail(where + ": \"answers\" must be an array");
    for (std::size_t i = 0; i < answers->get_array().size(); ++i) {
        rule.answers.push_back(ReadAnswer(answers->get_array()[i], where + " answer " + std::to_string(i + 1)));
    }
    return rule;
}

std::optional<NativeResponder::Answer> NativeResponder::Target(std::string_view to) {
    std::size_t dot = to.find('.');
    // Both halves must be non-empty: ".Method" and "Object." are refused. "A.B.C" gives object "A"
    // and method "B.C", as only the first dot splits.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == to.size()) return std::nullopt;
    return Answer{std::string(to.substr(0, dot)), std::string(to.substr(dot + 1)), "", 0};
}

std::vector<NativeResponder::Answer> NativeResponder::AnswersFor(std::string_view plugin, std::string_view method) {
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (it->on != method || (!it->plugin.empty() && it->plugin != plugin)) continue;
        // Copied before the erase, which destroys the rule and makes the iterator unusable; the
        // return right after keeps the loop from touching it again. With a once rule ahead of a
        // lasting one for the same method, the first call gets the former's answers and later
        // calls the latter's.
        std::vector<Answer> answers = it->answers;
        if (it->once) rules_.erase(it);
        return answers;
    }
    return {};
}

}  // namespace brindle
