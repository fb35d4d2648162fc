#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.ChildTools, and the component type
// "ChildTools" that script code may find and add.
class ChildToolsBindings {
public:
    static void Register();
};

}  // namespace brindle
