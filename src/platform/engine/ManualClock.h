#pragma once

#include "platform/engine/Clock.h"

namespace brindle {

// A clock that moves only when told: tests advance real time and the wall
// clock together, or move the wall clock alone (a changed device clock).
class ManualClock final : public Clock {
public:
    // The default wall time is 2026-01-01 00:00 local, a 13-digit millisecond count.
    explicit ManualClock(std::int64_t wallMilliseconds = 1767225600000) : wall_(wallMilliseconds) {}

    double RealSeconds() const override { return real_; }
    std::int64_t LocalWallMilliseconds() const override { return wall_; }
    void IdleUntil(double deadline) override;
    bool IsSimulated() const override { return true; }

    void Advance(double seconds);
    void AdvanceMilliseconds(std::int64_t milliseconds) { Advance(milliseconds / 1000.0); }
    void SetWallMilliseconds(std::int64_t milliseconds) { wall_ = milliseconds; }

private:
    double real_ = 0.0;
    double wallRemainder_ = 0.0;
    std::int64_t wall_;
};

}  // namespace brindle
