#pragma once

#include <memory>

#include "platform/engine/EngineService.h"

namespace brindle {

class WebRequest;

// Carries web requests for the engine. Completions are delivered from Pump
// (on the main thread), never from a transport callback.
class WebBackend : public EngineService {
public:
    virtual void Start(std::shared_ptr<WebRequest> request) = 0;
    virtual void Abort(WebRequest& request) = 0;

    // The running engine's backend: the one installed, else a libcurl one with
    // the system's roots, installed on first use.
    static WebBackend& Current();
};

}  // namespace brindle
