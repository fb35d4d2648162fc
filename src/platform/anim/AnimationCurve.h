#pragma once

#include <vector>

namespace brindle {

// A value over time through keyframes (sorted by time). Before the first key
// it holds the first value, after the last the last value; between two keys
// it steps (Constant), goes straight (Linear) or eases in and out (Smooth).
class AnimationCurve {
public:
    enum class Interpolation { Constant, Linear, Smooth };
    struct Key {
        float time = 0;
        float value = 0;
    };

    AnimationCurve(std::vector<Key> keys, Interpolation interpolation);

    float Evaluate(float time) const;
    float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    std::vector<Key> keys_;
    Interpolation interpolation_;
};

}  // namespace brindle
