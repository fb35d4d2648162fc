#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/FrameTask.h"
#include "platform/json/Json.h"

namespace brindle {

class SceneNode;

// JSON over HTTP for the script code: one request per attempt, a bounded
// number of attempts 2 s of game time apart, and exactly one callback with the
// reply, an empty object for a reply that is not JSON, or {"ret":100,"msg":...}.
// Each retry runs on the node the owner names when it is due: one that lives
// for the whole run, not whichever object started the first attempt.
class ConnHttp {
public:
    enum class Method { Get, Post, PostForm };
    using Callback = std::function<void(JsonValue)>;
    using RetryOwner = std::function<SceneNode*()>;

    static FrameTask Run(Method method, std::string url, std::optional<JsonValue> data,
                         Callback callback, int count, std::string msg, RetryOwner owner);

private:
    static void Retry(Method method, std::string url, std::optional<JsonValue> data,
                      Callback callback, int count, std::string msg, RetryOwner owner);
};

}  // namespace brindle
