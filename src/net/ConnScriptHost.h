#pragma once

#include <functional>
#include <string>

namespace brindle {

// The three things the connection asks of the script host: whether the
// entry class has started, a call without arguments on it, and the hand-over
// of a server message. Default() forwards to HotFixScriptManager; tests give
// their own.
struct ConnScriptHost {
    std::function<bool()> isMainStart;
    std::function<void(const std::string& className, const std::string& methodName)> callMethod;
    std::function<void(const std::string& text)> recieve;

    static ConnScriptHost Default();
};

}  // namespace brindle
