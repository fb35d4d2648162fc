#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneNode.h"

namespace brindle {

// The child index a UI template carries on its root: every descendant once,
// under its slash path from the root ("Content/BtnConfirm"), built when the
// component awakes or at the first lookup if that comes earlier (an inactive
// template). Of same-named siblings the first in child order wins
// with its whole subtree. The index is not rebuilt: later renames and additions
// are not seen, and an entry whose node has been destroyed reads as none.
class ChildTools : public Component {
public:
    SceneNode* GetChild(const std::string& goName);

    template <typename T>
    T* GetComponent(const std::string& goName) {
        SceneNode* child = GetChild(goName);
        return child ? child->GetComponent<T>() : nullptr;
    }

protected:
    void Awake() override { Build(); }

private:
    // The nodes from the root's child down to the entry: checked link by link
    // on lookup, so a destroyed node is never touched.
    using Chain = std::vector<SceneNode*>;

    void Build();
    void IndexSubtree(SceneNode& node, const std::string& prefix, const Chain& chain);
    SceneNode* Resolve(const Chain& chain) const;

    std::unordered_map<std::string, Chain> children;
    bool isInit = false;
};

}  // namespace brindle
