#pragma once

#include <functional>
#include <memory>

namespace brindle {

// How a tween's progress bends over its duration.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack };

// Restart plays each loop from the start; Yoyo plays every second one backwards.
enum class LoopType { Restart, Yoyo };

// A value tween: after its delay it runs Start once, then Apply with the eased
// progress (0 to 1) on every step for `duration` seconds, loops (-1: without
// end) and finally runs OnComplete. Stepped by the TweenManager on game time,
// or on real time with SetUpdate(true); a finished or killed tween is dropped.
class Tween {
public:
    using Apply = std::function<void(double progress)>;

    Tween(double duration, Apply apply);

    Tween& SetEase(Ease ease);
    Tween& SetDelay(double seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);

    // Stops at once; with `complete`, first jumps to the end and runs OnComplete.
    void Kill(bool complete = false);
    void Step(double deltaSeconds);

    bool IsActive() const { return !killed_; }
    bool IgnoresTimeScale() const { return ignoreTimeScale_; }
    int CompletedLoops() const { return loopsDone_; }

    static double Evaluate(Ease ease, double t);

private:
    void Begin();
    void ApplyAt(double elapsedInLoop);
    void Finish();

    double duration_;
    Apply apply_;
    Ease ease_ = Ease::OutQuad;
    LoopType loopType_ = LoopType::Restart;
    double delay_ = 0;
    double elapsed_ = 0;  // past the delay, within the current loop
    double waited_ = 0;
    int loops_ = 1;
    int loopsDone_ = 0;
    bool started_ = false;
    bool ignoreTimeScale_ = false;
    bool killed_ = false;
    std::function<void()> onStart_, onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace brindle
