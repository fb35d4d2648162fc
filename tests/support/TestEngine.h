#pragma once

#include <memory>

#include "TempDir.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ManualClock.h"

namespace brindle::test {

// An engine on a ManualClock with its persistent data in a fresh directory.
// Frames advance the clock by exactly one frame interval.
class TestEngine {
public:
    TestEngine() {
        auto clock = std::make_unique<ManualClock>();
        clock_ = clock.get();
        engine_ = std::make_unique<Engine>(std::move(clock));
        engine_->App().persistentDataPath = dir_.Path();
        engine_->App().targetFrameRate = 30;
    }

    Engine& engine() { return *engine_; }
    ManualClock& clock() { return *clock_; }
    const TempDir& dir() const { return dir_; }

    // Runs frames while advancing the clock by `seconds` of real time in total.
    void RunFor(double seconds) {
        double end = clock_->RealSeconds() + seconds;
        while (clock_->RealSeconds() < end - 1e-9) engine_->RunFrames(1);
    }

private:
    TempDir dir_;
    ManualClock* clock_ = nullptr;
    std::unique_ptr<Engine> engine_;
};

}  // namespace brindle::test
