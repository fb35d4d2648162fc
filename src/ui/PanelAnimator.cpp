/*
 * Plays a panel's hide animation and deactivates its node, either by direct call or by a message
 * naming the method.
 */
#include "ui/PanelAnimator.h"

#include "platform/anim/Animator.h"
#include "platform/engine/SceneNode.h"

namespace brindle {

void PanelAnimator::Awake() {
    animator = Node().GetComponent<Animator>();
}

void PanelAnimator::Hide() {
    // Without an Animator nothing happens here, and the panel stays active.
    if (animator) animator->SetTrigger("Hide");
}

void PanelAnimator::Close() {
    Node().SetActive(false);
}

bool PanelAnimator::ReceiveMessage(std::string_view method, std::string_view) {
    if (method == "Close") {
        Close();
    } else if (method == "Hide") {
        Hide();
    } else {
        // Tells the caller that the name was not handled.
        return false;
    }
    return true;
}

}  // namespace brindle
