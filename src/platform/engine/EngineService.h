#pragma once

#include <poll.h>

#include <vector>

namespace brindle {

// A facility the frame loop drives: polled at the start of every frame and
// waited on between frames (network readiness), so work that completes while
// the engine idles is handled at once instead of at the next frame.
class EngineService {
public:
    virtual ~EngineService() = default;
    // Handles whatever is ready, without blocking.
    virtual void Pump() = 0;
    // Adds the descriptors whose readiness means there is something to pump
    // and returns how long, at most maxSeconds, the engine may wait on them
    // before the service's own timers need a pump anyway.
    virtual double AddWaitDescriptors(std::vector<pollfd>& fds, double maxSeconds) const {
        (void)fds;
        return maxSeconds;
    }
    // False when there is nothing to wait for.
    virtual bool HasActivity() const = 0;
    // Between frames, after a pump: hands the owner what the pump made ready
    // (a socket's open event or message), so it is handled as it arrives, as
    // a finished web request is, rather than at the owner's next Update.
    virtual void HandOver() {}
};

}  // namespace brindle
