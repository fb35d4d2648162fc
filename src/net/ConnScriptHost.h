#pragma once

#include <functional>
#include <string>

namespace brindle {

// The three things the connection asks of the script host: whether the
// entry class has started, a call without arguments on it, and the hand-over
// of a server message. The scene's assembly gives them; an empty member
// answers as a script that never started.
struct ConnScriptHost {
    std::function<bool()> isMainStart;
    std::function<void(const std::string& className, const std::string& methodName)> callMethod;
    std::function<void(const std::string& text)> recieve;

    bool MainStarted() const { return isMainStart && isMainStart(); }
    // Calls the method only once the entry class has started.
    void CallIfStarted(const std::string& className, const std::string& methodName) const {
        if (MainStarted() && callMethod) callMethod(className, methodName);
    }
    void Recieve(const std::string& text) const {
        if (recieve) recieve(text);
    }
};

}  // namespace brindle
