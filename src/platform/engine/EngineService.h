#pragma once

namespace brindle {

// A facility the frame loop drives: polled at the start of every frame and
// waited on between frames (network readiness), so work that completes while
// the engine idles is handled at once instead of at the next frame.
class EngineService {
public:
    virtual ~EngineService() = default;
    // Handles whatever is ready, without blocking.
    virtual void Pump() = 0;
    // Blocks up to maxSeconds, returning early when there is something to pump.
    virtual void WaitForActivity(double maxSeconds) = 0;
    // False when WaitForActivity would wait on nothing.
    virtual bool HasActivity() const = 0;
};

}  // namespace brindle
