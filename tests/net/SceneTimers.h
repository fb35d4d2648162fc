#pragma once

#include <string>

#include "assets/TimerManager.h"
#include "net/ConnLinks.h"

namespace brindle::test {

// The connection's send time-outs on the scene's timer object, as the shell wires them.
inline ConnLinks::Timers SceneTimers() {
    return {
        [](int seconds, std::function<void()> onTimeout) {
            TimerManager* timers = TimerManager::Instance();
            return timers ? timers->Add(seconds, [onTimeout](int) { onTimeout(); }, seconds, true) : std::string();
        },
        [](const std::string& id) {
            if (TimerManager* timers = TimerManager::Instance()) timers->Remove(id);
        },
    };
}

}  // namespace brindle::test
