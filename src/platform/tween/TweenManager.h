#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace brindle {

class Engine;

// Steps every live sequence and tween once per frame, by the frame's game-time delta or,
// for sequences that ignore the time scale, its real-time delta, and drops the
// killed ones. Lives on a node kept across scenes, made on first use.
class TweenManager : public Component {
public:
    static TweenManager* instance;
    static TweenManager& Ensure(Engine& engine);
    // A new sequence stepped by the current engine's manager.
    static SequencePtr NewSequence();

    SequencePtr Add(SequencePtr sequence);
    TweenPtr Add(TweenPtr tween);
    // A new value tween stepped by the current engine's manager.
    static TweenPtr NewTween(double duration, Tween::Apply apply);
    std::size_t Count() const { return sequences.size() + tweens.size(); }

protected:
    void Awake() override { instance = this; }
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<SequencePtr> sequences;
    std::vector<TweenPtr> tweens;
};

}  // namespace brindle
