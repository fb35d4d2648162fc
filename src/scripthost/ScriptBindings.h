#pragma once

namespace brindle {

// The internal calls behind the script API assembly's classes that the host
// itself can reach (log, store, crypto, scene nodes and components): each
// extern member is bound to the shell operation it names. Registered once,
// before the entry class starts. The classes of the subsystems above the host
// bind theirs from the list in app/ShellBindings. No C++ exception may cross
// back into managed code, so every binding that can fail answers a default.
class ScriptBindings {
public:
    static void Register();

private:
    static void RegisterServices();
};

}  // namespace brindle
