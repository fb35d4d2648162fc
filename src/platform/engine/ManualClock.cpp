#include "platform/engine/ManualClock.h"

#include <cmath>

namespace brindle {

void ManualClock::IdleUntil(double deadline) {
    if (deadline > real_) Advance(deadline - real_);
}

void ManualClock::Advance(double seconds) {
    real_ += seconds;
    // Keep the wall clock exact in whole milliseconds across fractional steps.
    double millis = seconds * 1000.0 + wallRemainder_;
    double whole = std::floor(millis + 1e-6);
    wallRemainder_ = millis - whole;
    wall_ += static_cast<std::int64_t>(whole);
}

}  // namespace brindle
