#pragma once

#include "platform/engine/Clock.h"

namespace brindle {

// The machine's steady clock and local wall clock.
class SystemClock final : public Clock {
public:
    double RealSeconds() const override;
    std::int64_t LocalWallMilliseconds() const override;
    void IdleUntil(double deadline) override;
};

}  // namespace brindle
