#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace brindle {

// A timeline of intervals and callbacks played from its start: each callback
// runs once the intervals before it have elapsed. It may repeat (SetLoops,
// -1 = without end) and is stepped by the TweenManager on game time, or on
// real time with SetUpdate(true). A finished sequence is killed and dropped
// by the manager unless auto-kill was turned off.
class Sequence {
public:
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& SetLoops(int loops);
    Sequence& SetAutoKill(bool autoKill);
    Sequence& SetUpdate(bool ignoreTimeScale);

    // Stops at once; with `complete`, first runs the callbacks left in the current loop.
    void Kill(bool complete = false);
    // Plays again from the start (a finished sequence kept by SetAutoKill(false)).
    void Restart();
    void Step(double deltaSeconds);

    bool IsActive() const { return !killed_; }
    bool IsComplete() const { return complete_; }
    bool IgnoresTimeScale() const { return ignoreTimeScale_; }
    double Duration() const { return duration_; }
    double Elapsed() const { return position_; }
    int CompletedLoops() const { return loopsDone_; }

private:
    struct Step_ {
        double at;  // seconds from the loop's start
        std::function<void()> callback;
    };

    // Runs due callbacks up to `time`; false when a callback killed the sequence.
    bool RunCallbacksUntil(double time);
    void Finish();

    std::vector<Step_> steps_;
    std::size_t nextStep_ = 0;
    double duration_ = 0;
    double position_ = 0;
    int loops_ = 1;
    int loopsDone_ = 0;
    bool autoKill_ = true;
    bool ignoreTimeScale_ = false;
    bool killed_ = false;
    bool complete_ = false;
};

using SequencePtr = std::shared_ptr<Sequence>;

}  // namespace brindle
