#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace brindle {

class Animator;

// The methods that events in animation clips call on an object: OnEvent()
// plays StateName, fires TriggerName, sets FloatName, IntName and BoolName
// to their values on the object's animation controller (each only when
// named), then calls OnCallback when set. The other forms do nothing.
class AnimationEvent : public Component {
public:
    void OnEvent();
    void OnStringEvent(std::string_view) {}
    void OnIntEvent(int) {}
    void OnFloatEvent(float) {}
    void OnObjectEvent(std::string_view) {}
    bool ReceiveMessage(std::string_view method, std::string_view text) override;

    Animator* m_Animator = nullptr;
    std::string StateName, TriggerName, FloatName;
    float FloatValue = 0;
    std::string IntName;
    int IntValue = 0;
    std::string BoolName;
    bool BoolValue = false;
    std::function<void()> OnCallback;

protected:
    void Awake() override;
};

}  // namespace brindle
