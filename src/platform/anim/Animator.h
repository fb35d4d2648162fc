#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/engine/Component.h"

namespace brindle {

// Plays an AnimatorController on its object. Each frame it first takes at
// most one transition whose conditions hold (using up the triggers they
// name), then advances the current state by the frame's game time times the
// state's speed, sets the clip's properties and calls the events passed on
// the way (a method by name on the object's components, through
// ReceiveMessage). Enabling it starts the default state with the
// parameters at their defaults. Unknown names are logged and ignored.
class Animator : public Component {
public:
    explicit Animator(std::shared_ptr<const AnimatorController> controller = nullptr);

    const AnimatorController* Controller() const { return controller_.get(); }

    // Starts the named state from its beginning at the next frame.
    void Play(std::string_view state);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    // "" before the animator is enabled or without a controller.
    std::string CurrentStateName() const;
    // Seconds into the current state (after speed).
    float StateTime() const { return time_; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    using ParameterType = AnimatorController::ParameterType;

    float* Value(std::string_view name, ParameterType type, const char* operation);
    float Read(std::string_view name, ParameterType type, const char* operation) const;
    void Enter(std::size_t state);
    bool Holds(const AnimatorController::Transition& transition) const;
    void TakeTransition();
    void Advance(float seconds);
    void CallEvents(float from, float to, bool inclusive);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;
    int state_ = -1;
    float time_ = 0;
    // The next advance also calls the events at the state's very start.
    bool entered_ = false;
    std::uint64_t entries_ = 0;
};

}  // namespace brindle
