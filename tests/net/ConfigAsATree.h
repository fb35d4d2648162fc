#pragma once

#include <string_view>

#include "platform/json/Json.h"

namespace brindle::test {

// The "config" of the queue entry for a caller's request (an object's
// text), built as a JSON tree: "isreconnect" false, "cmd" the caller's
// "module", "body" its "action" and then as "data" its other members in
// their order. What the connection manager writes must equal this serialised.
inline JsonObject ConfigAsATree(std::string_view request) {
    const JsonObject caller = Json::Parse(request).as_object();
    JsonObject body;
    body["action"] = caller.contains("action") ? caller.at("action") : JsonValue();
    JsonObject data;
    for (const auto& member : caller) {
        if (member.key() != "module" && member.key() != "action") data.emplace(member.key(), member.value());
    }
    body["data"] = std::move(data);
    JsonObject config;
    config["isreconnect"] = false;
    config["cmd"] = caller.contains("module") ? caller.at("module") : JsonValue();
    config["body"] = std::move(body);
    return config;
}

}  // namespace brindle::test
