/*
 * Lets events in animation clips drive the Animator on the same node: Awake looks it up once,
 * ReceiveMessage turns the method name into a call, and OnEvent applies the named settings.
 */
#include "ui/AnimationEvent.h"

#include "platform/anim/Animator.h"
#include "platform/engine/SceneNode.h"

namespace brindle {

void AnimationEvent::Awake() {
    m_Animator = Node().GetComponent<Animator>();
}

void AnimationEvent::OnEvent() {
    if (m_Animator) {
        if (!StateName.empty()) m_Animator->Play(StateName);
        if (!TriggerName.empty()) m_Animator->SetTrigger(TriggerName);
        if (!FloatName.empty()) m_Animator->SetFloat(FloatName, FloatValue);
        if (!IntName.empty()) m_Animator->SetInteger(IntName, IntValue);
        if (!BoolName.empty()) m_Animator->SetBool(BoolName, BoolValue);
    }
    // Runs last and outside the animator check, so a node without an Animator still gets its
    // callback.
    if (OnCallback) OnCallback();
}

bool AnimationEvent::ReceiveMessage(std::string_view method, std::string_view) {
    // The typed forms take their argument as the event's text and ignore it.
    if (method == "OnEvent") {
        OnEvent();
        return true;
    }
    // These names return true although nothing runs; any other name returns false.
    return method == "OnStringEvent" || method == "OnIntEvent" || method == "OnFloatEvent" ||
           method == "OnObjectEvent";
}

}  // namespace brindle
