#pragma once

namespace brindle {

class Component;

// The internal calls behind Brindlemoor.Component, ChildTools and the
// component members of SceneNode. Script code names component types by their
// short class name ("ChildTools", "Text"); a handle holds the node and the
// component address and is checked against the live scene on every call.
class ComponentBindings {
public:
    static void Register();
    // The component at this address when its node is still in the scene; else nullptr.
    static Component* Live(void* node, void* component);
};

}  // namespace brindle
