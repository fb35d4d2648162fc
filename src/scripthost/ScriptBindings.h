#pragma once

namespace brindle {

// The internal calls behind the script API assembly's classes: each extern
// member of Brindlemoor.ScriptApi is bound here to the shell operation it
// names. Registered once, before the entry class starts.
class ScriptBindings {
public:
    static void Register();
};

}  // namespace brindle
