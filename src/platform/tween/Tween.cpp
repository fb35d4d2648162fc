/*
 * Turns elapsed time into an eased progress value and passes it to the apply callback. Step uses
 * up the delay, runs Begin once, then applies the end value of each loop it crosses before
 * wrapping, and Finish ends the last loop. User callbacks may kill the tween, so killed_ is
 * checked again after those that run midway.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brindle {

Tween::Tween(double duration, Apply apply) : duration_(std::max(0.0, duration)), apply_(std::move(apply)) {}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    delay_ = std::max(0.0, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    onStart_ = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

double Tween::Evaluate(Ease ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    constexpr double pi = std::numbers::pi;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
        case Ease::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        case Ease::InSine: return 1 - std::cos(t * pi / 2);
        case Ease::OutSine: return std::sin(t * pi / 2);
        case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        case Ease::OutBack: {
            // This curve overshoots before settling: at t = 0.5 it gives about 1.088, so apply
            // callbacks must accept values above 1.
            constexpr double c1 = 1.70158, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
        }
    }
    return t;
}

void Tween::Begin() {
    started_ = true;
    // Copies: a callback may kill this tween.
    if (auto start = onStart_) start();
}

void Tween::ApplyAt(double elapsedInLoop) {
    double t = duration_ > 0 ? elapsedInLoop / duration_ : 1;
    // Odd loops run backwards under Yoyo: a quarter of the way through the second loop, t is 0.75.
    if (loopType_ == LoopType::Yoyo && loopsDone_ % 2 == 1) t = 1 - t;
    if (apply_) apply_(Evaluate(ease_, t));
}

void Tween::Finish() {
    // Set before the callback, so a Kill made inside it returns at once and cannot run OnComplete
    // twice.
    killed_ = true;
    if (auto complete = onComplete_) complete();
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) {
        if (!started_) Begin();
        if (killed_) return;
        // An even number of yoyo loops ends where it began, so the final value is the one for
        // progress 0; otherwise it is 1.
        if (apply_) apply_(loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0 ? Evaluate(ease_, 0) : 1);
        Finish();
        return;
    }
    killed_ = true;
}

void Tween::Step(double deltaSeconds) {
    if (killed_) return;
    double left = std::max(0.0, deltaSeconds);
    if (waited_ < delay_) {
        const double wait = std::min(left, delay_ - waited_);
        waited_ += wait;
        // What is left after the delay plays in the same step: a delay of 0.5 and a step of 0.7
        // start the tween 0.2 in.
        left -= wait;
        if (waited_ < delay_) return;
    }
    if (!started_) {
        Begin();
        if (killed_) return;
    }
    elapsed_ += left;
    while (elapsed_ >= duration_) {
        ApplyAt(duration_);
        if (killed_) return;
        ++loopsDone_;
        if (loops_ != -1 && loopsDone_ >= loops_) {
            Finish();
            return;
        }
        elapsed_ = duration_ > 0 ? elapsed_ - duration_ : 0;
        // An endless loop of no length plays once per step instead of spinning.
        if (duration_ <= 0) return;
    }
    ApplyAt(elapsed_);
}

}  // namespace brindle
