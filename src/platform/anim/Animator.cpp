/*
 * Runs a state machine whose live data is the current state, the time spent in it and one float
 * per parameter, kept at the same index as in the controller. The setters only change those
 * floats; their effect shows at the next update, which picks a transition first and then advances
 * whichever state is current. State changes go through Enter, whose counter lets the event calls
 * notice a switch made by a method they called.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace brindle {
namespace {

const char* TypeName(AnimatorController::ParameterType type) {
    switch (type) {
        case AnimatorController::ParameterType::Float: return "float";
        case AnimatorController::ParameterType::Int: return "int";
        case AnimatorController::ParameterType::Bool: return "bool";
        case AnimatorController::ParameterType::Trigger: return "trigger";
    }
    return "";
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : controller_(std::move(controller)) {}

void Animator::OnEnable() {
    if (!controller_ || controller_->states.empty()) return;
    // Cleared first, so that enabling again restores the defaults instead of adding a second set
    // of slots.
    values_.clear();
    for (const auto& parameter : controller_->parameters) values_.push_back(parameter.defaultValue);
    Enter(controller_->defaultState);
}

void Animator::Play(std::string_view state) {
    auto index = controller_ ? controller_->FindState(state) : std::nullopt;
    if (!index) {
        Log::Warning("Animator.Play: no state " + std::string(state) + " on " + Node().Name());
        return;
    }
    // Also when the state is already the current one, which then starts over.
    Enter(*index);
}

// The one lookup behind the setters and getters. A parameter of another type counts as missing, so
// SetFloat on an int parameter logs a warning and changes nothing.
float* Animator::Value(std::string_view name, ParameterType type, const char* operation) {
    auto index = controller_ ? controller_->FindParameter(name) : std::nullopt;
    // values_ is empty until OnEnable fills it, so the size check turns away a call made before
    // then.
    if (!index || controller_->parameters[*index].type != type || *index >= values_.size()) {
        Log::Warning(std::string("Animator.") + operation + ": no " + TypeName(type) + " parameter " +
                     std::string(name) + " on " + Node().Name());
        return nullptr;
    }
    return &values_[*index];
}

float Animator::Read(std::string_view name, ParameterType type, const char* operation) const {
    // Value is not const because the setters write through its pointer; here the slot is only
    // read.
    float* value = const_cast<Animator*>(this)->Value(name, type, operation);
    return value ? *value : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    if (float* value = Value(name, ParameterType::Trigger, "SetTrigger")) *value = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (float* value = Value(name, ParameterType::Trigger, "ResetTrigger")) *value = 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (float* slot = Value(name, ParameterType::Float, "SetFloat")) *slot = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    // All types share the float slots. Whole numbers up to 16777216 in size are held exactly.
    if (float* slot = Value(name, ParameterType::Int, "SetInteger")) *slot = static_cast<float>(value);
}
void Animator::SetBool(std::string_view name, bool value) {
    if (float* slot = Value(name, ParameterType::Bool, "SetBool")) *slot = value ? 1.0f : 0.0f;
}
float Animator::GetFloat(std::string_view name) const {
    return Read(name, ParameterType::Float, "GetFloat");
}
int Animator::GetInteger(std::string_view name) const {
    return static_cast<int>(Read(name, ParameterType::Int, "GetInteger"));
}
bool Animator::GetBool(std::string_view name) const {
    return Read(name, ParameterType::Bool, "GetBool") != 0;
}

std::string Animator::CurrentStateName() const {
    return state_ < 0 ? std::string() : controller_->states[static_cast<std::size_t>(state_)].name;
}

// Starts a state from zero, the current one included. Counting entries, rather than comparing
// state indices, lets CallEvents notice a restart of the same state too.
void Animator::Enter(std::size_t state) {
    state_ = static_cast<int>(state);
    time_ = 0;
    entered_ = true;
    ++entries_;
}

bool Animator::Holds(const AnimatorController::Transition& transition) const {
    const AnimatorController::State& state = controller_->states[static_cast<std::size_t>(state_)];
    // Time is not wrapped for a looping clip, so an exit time of 1.5 means one and a half passes.
    // With a length of 2 and 1.5 seconds played the result is 0.75: an exit time of 0.5 has been
    // reached, one of 0.9 has not. A clip without length counts as played once.
    if (transition.exitTime) {
        float length = state.clip.length;
        float normalized = length > 0 ? time_ / length : 1.0f;
        if (normalized < *transition.exitTime) return false;
    }
    // All conditions must hold. With none, the transition is taken at the exit time, or at once if
    // it has no exit time either.
    for (const auto& condition : transition.conditions) {
        float value = values_[condition.parameter];
        bool holds = false;
        switch (condition.mode) {
            case AnimatorController::Mode::If: holds = value != 0; break;
            case AnimatorController::Mode::IfNot: holds = value == 0; break;
            case AnimatorController::Mode::Greater: holds = value > condition.threshold; break;
            case AnimatorController::Mode::Less: holds = value < condition.threshold; break;
            case AnimatorController::Mode::Equals: holds = value == condition.threshold; break;
            case AnimatorController::Mode::NotEquals: holds = value != condition.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::TakeTransition() {
    // Two passes over the list, so an any-state transition wins over one from the current state
    // even when it is listed later.
    for (bool anyState : {true, false}) {
        for (const auto& transition : controller_->transitions) {
            bool fromHere = anyState ? transition.from == AnimatorController::kAnyState
                                     : transition.from == state_;
            // An any-state transition to the current state is skipped, or it would restart that
            // state on every frame its conditions hold. A transition that names the state as its
            // source may lead back to it.
            if (!fromHere || (anyState && transition.to == state_) || !Holds(transition)) continue;
            // Triggers are used up only by the transition taken; one that no transition has used
            // yet stays set for later frames.
            for (const auto& condition : transition.conditions) {
                if (controller_->parameters[condition.parameter].type == ParameterType::Trigger)
                    values_[condition.parameter] = 0;
            }
            Enter(static_cast<std::size_t>(transition.to));
            return;
        }
    }
}

void Animator::Update() {
    if (!controller_ || state_ < 0) return;
    // Before the state is looked up, since this may change state_: a state entered now already
    // gets this frame's time and sets its properties in the same frame.
    TakeTransition();
    const auto& state = controller_->states[static_cast<std::size_t>(state_)];
    Advance(static_cast<float>(GetEngine().DeltaTime()) * state.speed);
}

void Animator::Advance(float seconds) {
    const AnimationClip& clip = controller_->states[static_cast<std::size_t>(state_)].clip;
    float from = time_;
    bool inclusive = entered_;
    // Cleared before the events are called: one of their methods may call Play, which sets it
    // again for the next frame.
    entered_ = false;
    time_ += seconds;
    // Only the sampled time wraps; time_ keeps growing, as exit times and event passes need. A
    // looping clip of length 2 at time 5 is sampled at 1, one that does not loop stays at its end.
    float at = clip.loop && clip.length > 0 ? std::fmod(time_, clip.length) : std::min(time_, clip.length);
    clip.Sample(Node(), at);
    CallEvents(from, time_, inclusive);
}

// Events in (from, to] of the state's time ([from, to] right after entering),
// once per pass over a looping clip.
void Animator::CallEvents(float from, float to, bool inclusive) {
    const AnimationClip& clip = controller_->states[static_cast<std::size_t>(state_)].clip;
    if (clip.events.empty()) return;
    std::vector<const AnimationClip::Event*> due;
    bool looping = clip.loop && clip.length > 0;
    // The passes that the interval touches. With a looping clip of length 2, going from 1.5 to 4.5
    // covers passes 0 to 2, and an event at 0.5 is due twice, at 2.5 and 4.5. Without looping
    // there is a single pass with no offset.
    float first = looping ? std::floor(from / clip.length) : 0;
    float last = looping ? std::floor(to / clip.length) : 0;
    for (float pass = first; pass <= last; ++pass) {
        for (const auto& event : clip.events) {
            float at = event.time + pass * (looping ? clip.length : 0);
            if ((at > from || (inclusive && at == from)) && at <= to) due.push_back(&event);
        }
    }
    // A method may switch the state or turn the object off: the rest then no longer apply.
    std::uint64_t entry = entries_;
    for (const AnimationClip::Event* event : due) {
        if (entries_ != entry || !IsActiveAndEnabled()) return;
        bool received = false;
        const auto& components = Node().Components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component* component = components[i].get();
            // The message goes to every active component, not just to the first that takes it; the
            // warning below is for an event that none of them took.
            if (component->IsActiveAndEnabled() && component->ReceiveMessage(event->function, event->parameter))
                received = true;
        }
        if (!received) Log::Warning("AnimationEvent " + event->function + " has no receiver on " + Node().Name());
    }
}

}  // namespace brindle
