#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/tween/Sequence.h"

namespace brindle {

class Engine;

// Steps every live sequence once per frame, by the frame's game-time delta or,
// for sequences that ignore the time scale, its real-time delta, and drops the
// killed ones. Lives on a node kept across scenes, made on first use.
class TweenManager : public Component {
public:
    static TweenManager* instance;
    static TweenManager& Ensure(Engine& engine);
    // A new sequence stepped by the current engine's manager.
    static SequencePtr NewSequence();

    SequencePtr Add(SequencePtr sequence);
    std::size_t Count() const { return sequences.size(); }

protected:
    void Awake() override { instance = this; }
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<SequencePtr> sequences;
};

}  // namespace brindle
