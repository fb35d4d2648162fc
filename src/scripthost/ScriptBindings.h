#pragma once

namespace brindle {

// The internal calls behind the script API assembly's classes: each extern
// member of Brindlemoor.ScriptApi is bound to the shell operation it names.
// Registered once, before the entry class starts. No C++ exception may cross
// back into managed code, so every binding that can fail answers a default.
class ScriptBindings {
public:
    static void Register();

private:
    static void RegisterServices();
};

}  // namespace brindle
