#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SceneTimers.h"
#include "TempDir.h"
#include "net/ConnManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemClock.h"
#include "platform/web/CurlWebBackend.h"

namespace brindle::test {

// An engine on the real clock, for talking to a dev server over loopback,
// with a timer manager and a script host that records what it is handed.
class LiveEngine {
public:
    explicit LiveEngine(const std::string& caFile = "") : caFile_(caFile) {
        engine_ = std::make_unique<Engine>(std::make_unique<SystemClock>());
        engine_->AddService(std::make_unique<CurlWebBackend>(caFile));
        engine_->App().persistentDataPath = dir_.Path();
        engine_->App().targetFrameRate = 120;
        engine_->CreateNode("Timers")->AddComponent<TimerManager>();
    }
    ~LiveEngine() { engine_.reset(); }

    // The WebSocket client, a started script host that records, the scene's timers.
    ConnLinks Links() {
        ConnLinks links;
        links.scriptHost = {
            [] { return true; },
            [this](const std::string&, const std::string& method) {
                calls.push_back(method);
                if (onCall) onCall(method);
            },
            [this](const std::string& text) { received.push_back(text); },
        };
        links.timers = SceneTimers();
        links.settings.caFile = caFile_;
        return links;
    }

    Engine& engine() { return *engine_; }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return engine_->RunUntil(done, seconds);
    }

    std::vector<std::string> calls;
    std::vector<std::string> received;
    std::function<void(const std::string&)> onCall;

private:
    std::string caFile_;
    TempDir dir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace brindle::test
