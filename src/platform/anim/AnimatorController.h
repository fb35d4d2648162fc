#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace brindle {

// A state machine shared by the Animator components that play it: named
// parameters, states that each play a clip, and transitions between states
// taken when all their conditions hold (and, with an exit time, once the
// state's clip has played that fraction of its length).
class AnimatorController {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultValue = 0;  // bools and triggers: 0 or 1
    };
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEquals };
    struct Condition {
        std::size_t parameter = 0;  // index into parameters
        Mode mode = Mode::If;
        float threshold = 0;
    };
    struct State {
        std::string name;
        AnimationClip clip;
        float speed = 1;
    };
    static constexpr int kAnyState = -1;
    struct Transition {
        int from = kAnyState;  // a state index, or any state but the target
        int to = 0;
        std::vector<Condition> conditions;
        std::optional<float> exitTime;  // normalized time of the source state
    };

    std::optional<std::size_t> FindState(std::string_view name) const;
    std::optional<std::size_t> FindParameter(std::string_view name) const;

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;  // tried in order, any-state ones first
    std::size_t defaultState = 0;
};

}  // namespace brindle
