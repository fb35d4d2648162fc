#pragma once

#include <cstdint>

namespace brindle {

// Every time the shell reads comes from here, so a test can drive it exactly.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic, unscaled seconds from an arbitrary origin.
    virtual double RealSeconds() const = 0;
    // The device's local calendar time as milliseconds since 1970-01-01 00:00 local time.
    virtual std::int64_t LocalWallMilliseconds() const = 0;
    // Lets real time pass until RealSeconds() reaches deadline (a simulated clock jumps there).
    virtual void IdleUntil(double deadline) = 0;
    // A simulated clock never sleeps: the engine then polls the network without blocking.
    virtual bool IsSimulated() const { return false; }
};

}  // namespace brindle
