/*
 * Looks up a keyframed value at a given time. The constructor puts the keys in time order once,
 * and the end checks and the binary search in each lookup rely on that order.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>

namespace brindle {

AnimationCurve::AnimationCurve(std::vector<Key> keys, Interpolation interpolation)
    : keys_(std::move(keys)), interpolation_(interpolation) {
    // Stable, so keys that share a time keep their given order: between other keys the first ends
    // the span before them and the last begins the span after, which makes a jump.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The first key strictly later than time, so b.time - a.time is above zero; the checks above
    // leave a key on both sides. Keys (0, 10) and (2, 20) at 0.5 give u = 0.25: 12.5 when linear,
    // 11.5625 when smooth.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float at, const Key& key) { return at < key.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float u = (time - a.time) / (b.time - a.time);
    switch (interpolation_) {
        case Interpolation::Constant: return a.value;
        case Interpolation::Linear: break;
        case Interpolation::Smooth: u = u * u * (3 - 2 * u); break;
    }
    return a.value + (b.value - a.value) * u;
}

}  // namespace brindle
