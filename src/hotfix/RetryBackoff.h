#pragma once

namespace brindle {

// The wait before the next attempt of a step that keeps failing: `first`
// seconds, doubled after each failure up to `cap`, back to `first` after a
// success. Keeps a broken server or a full disk from being hammered.
class RetryBackoff {
public:
    RetryBackoff(double first, double cap) : first_(first), cap_(cap), next_(first) {}

    // The wait for this failure; the one after it is twice as long.
    double Next();
    void Reset() { next_ = first_; }

private:
    double first_;
    double cap_;
    double next_;
};

}  // namespace brindle
