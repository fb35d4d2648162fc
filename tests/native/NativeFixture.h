#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "native/CallAndroid.h"
#include "native/MainEntry.h"
#include "platform/log/LogCapture.h"
#include "platform/native/NativeSimulation.h"

namespace brindle::test {

// What a shell command wrote to its standard output.
inline std::string CommandOutput(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char chunk[512];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    ::pclose(pipe);
    return output;
}

// An engine running as Android with the simulated plug-ins and CallAndroid;
// the managers a test adds pass their script calls to `calls`, written as
// Method(1,'text') so a case reads like the call the script receives.
class NativeFixture : public ::testing::Test {
protected:
    NativeFixture() {
        t.engine().App().platform = RuntimePlatform::Android;
        native = static_cast<NativeSimulation*>(
            t.engine().AddService(std::make_unique<NativeSimulation>(t.engine(), NativeResponder())));
        t.engine().CreateNode("CallAndroid")->AddComponent<CallAndroid>();
    }

    template <typename T, typename... Args>
    T* Add(const char* name, Args&&... args) {
        return t.engine().CreateNode(name)->AddComponent<T>(std::forward<Args>(args)...);
    }

    MainEntry Entry() {
        return [this](const std::string& method, const std::vector<ScriptValue>& args) {
            std::string call = method + "(";
            for (std::size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + Written(args[i]);
            calls.push_back(call + ")");
        };
    }

    // Delivers an answer as the plug-in would and lets the engine pump it.
    void Answer(const char* object, const char* method, const std::string& text) {
        native->Answer(object, method, text);
        t.engine().RunFrames(1);
    }

    // The journal's arguments of every call of method, as JSON texts.
    std::vector<std::string> Journaled(std::string_view method) const {
        std::vector<std::string> args;
        for (const auto& entry : native->Journal().Of(method)) args.push_back(Json::Serialize(entry.args));
        return args;
    }

    static std::string Written(const ScriptValue& value) {
        if (const auto* text = std::get_if<std::string>(&value)) return "'" + *text + "'";
        if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
        if (const auto* real = std::get_if<double>(&value)) return std::to_string(*real);
        if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
        return "?";
    }

    TestEngine t;
    NativeSimulation* native = nullptr;
    LogCapture log;
    std::vector<std::string> calls;
};

}  // namespace brindle::test
