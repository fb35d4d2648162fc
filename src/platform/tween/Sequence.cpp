/*
 * Builds a timeline by recording each callback at the length reached so far, then plays it by
 * moving a target time forward and running the callbacks it has passed. Append order fixes the
 * times, so steps_ stays sorted and the single index nextStep_ tells what is still due. Step wraps
 * at the end of each loop until Finish marks the last one.
 */
#include "platform/tween/Sequence.h"

namespace brindle {

namespace {
// Steps add up frame times; tolerate their rounding when a step lands on an edge.
constexpr double kEpsilon = 1e-6;
}  // namespace

Sequence& Sequence::AppendInterval(double seconds) {
    if (seconds > 0) duration_ += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // An interval of 2, a callback and an interval of 1 put the callback at 2 in a loop of length
    // 3.
    if (callback) steps_.push_back({duration_, std::move(callback)});
    return *this;
}

Sequence& Sequence::SetLoops(int loops) {
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    return *this;
}

Sequence& Sequence::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

Sequence& Sequence::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return *this;
}

void Sequence::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_) {
        if (!RunCallbacksUntil(duration_)) return;
        complete_ = true;
    }
    killed_ = true;
}

void Sequence::Restart() {
    killed_ = complete_ = false;
    position_ = 0;
    nextStep_ = 0;
    loopsDone_ = 0;
}

bool Sequence::RunCallbacksUntil(double time) {
    while (nextStep_ < steps_.size() && steps_[nextStep_].at <= time + kEpsilon) {
        // Copy: the callback may kill or restart this sequence.
        auto callback = steps_[nextStep_++].callback;
        callback();
        if (killed_) return false;
    }
    return true;
}

void Sequence::Finish() {
    complete_ = true;
    if (autoKill_) killed_ = true;
}

void Sequence::Step(double deltaSeconds) {
    if (killed_ || complete_) return;
    double target = position_ + (deltaSeconds > 0 ? deltaSeconds : 0);
    for (;;) {
        if (!RunCallbacksUntil(target)) return;
        if (target < duration_ - kEpsilon) {
            position_ = target;
            return;
        }
        ++loopsDone_;
        if (loops_ != -1 && loopsDone_ >= loops_) {
            position_ = duration_;
            Finish();
            return;
        }
        // Time past the loop's end carries over: with duration 1, position 0.9 and a step of 0.3,
        // the target 1.2 becomes 0.2 in the next loop.
        target = duration_ > 0 ? target - duration_ : 0;
        position_ = 0;
        nextStep_ = 0;
        // An endless loop of no length plays once per step instead of spinning.
        if (duration_ <= kEpsilon) return;
    }
}

}  // namespace brindle
