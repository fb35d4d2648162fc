/*
 * Finds descendants by slash path in a map that is filled once. Build enters the root's children,
 * IndexSubtree goes down depth first, and GetChild checks the stored chain against the present
 * tree before it returns the node.
 */
#include "ui/ChildTools.h"

#include <algorithm>

namespace brindle {

SceneNode* ChildTools::GetChild(const std::string& goName) {
    if (!isInit) Build();
    auto it = children.find(goName);
    return it == children.end() ? nullptr : Resolve(it->second);
}

void ChildTools::Build() {
    if (isInit) return;
    // Set before the walk, so a root without children is not walked again at each lookup.
    isInit = true;
    children.clear();
    for (const auto& child : Node().Children()) {
        if (children.contains(child->Name())) continue;
        Chain chain{child.get()};
        children.emplace(child->Name(), chain);
        IndexSubtree(*child, child->Name(), chain);
    }
}

void ChildTools::IndexSubtree(SceneNode& node, const std::string& prefix, const Chain& chain) {
    for (const auto& child : node.Children()) {
        std::string key = prefix + "/" + child->Name();
        if (children.contains(key)) continue;
        Chain extended = chain;
        extended.push_back(child.get());
        children.emplace(key, extended);
        IndexSubtree(*child, key, extended);
    }
}

SceneNode* ChildTools::Resolve(const Chain& chain) const {
    const SceneNode* parent = &Node();
    for (SceneNode* link : chain) {
        const auto& siblings = parent->Children();
        // Compares addresses only. A node moved to another parent fails this too and reads as
        // null, though it still exists.
        bool present = std::any_of(siblings.begin(), siblings.end(),
                                   [link](const auto& sibling) { return sibling.get() == link; });
        if (!present) return nullptr;
        parent = link;
    }
    return chain.back();
}

}  // namespace brindle
