#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace brindle {

class NativeResponderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Plays the native side for tests and demos: rules that answer a plug-in or
// SDK call with one-string calls on named objects after a delay. The file
// (`--native FILE`) is JSON:
//   {"androidId": "9774d56d682e549c",
//    "rules": [{"on": "WechatLogin", "plugin": "android", "once": false,
//               "answers": [{"to": "APIManager.ReceiveWechatOpenId",
//                            "text": "openid,|split|,token", "after": 0.5}]}]}
// "plugin" (android, ios or adsdk) and "once" are optional; the first rule
// that matches a call answers it; "after" counts seconds from the call.
class NativeResponder {
public:
    struct Answer {
        std::string object;
        std::string method;
        std::string text;
        double after = 0;
    };
    struct Rule {
        std::string on;
        std::string plugin;
        bool once = false;
        std::vector<Answer> answers;
    };

    NativeResponder() = default;
    // Throws NativeResponderError naming the file and the bad member.
    static NativeResponder FromFile(const std::filesystem::path& file);
    static NativeResponder FromDocument(const JsonValue& document);
    // "Object.Method" split at its first dot; nullopt without one.
    static std::optional<Answer> Target(std::string_view to);

    void Add(Rule rule) { rules_.push_back(std::move(rule)); }
    // The answers of the first rule matching the call (a rule used once is spent).
    std::vector<Answer> AnswersFor(std::string_view plugin, std::string_view method);

    const std::optional<std::string>& AndroidId() const { return androidId_; }

private:
    static Rule ReadRule(const JsonValue& value, std::size_t index);

    std::vector<Rule> rules_;
    std::optional<std::string> androidId_;
};

}  // namespace brindle
