/*
 * Declares a component that stores pending timers in one vector, filled through the two add
 * methods and worked off by Update, with a static pointer through which other code reaches it.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace brindle {

// Countdown timers for the shell and the script code, checked once per frame
// against the wall clock in milliseconds (not game time).
class TimerManager : public Component {
public:
    using Callback = std::function<void(int)>;

    // All times are in milliseconds. startTime advances with the calls while endTime stays fixed,
    // and totalTime is recomputed as their difference.
    struct TimerConfig {
        std::string id;
        // Chooses the unit the callback receives: seconds rounded up, or milliseconds.
        bool isSecondParam = true;
        std::int64_t startTime = 0;
        std::int64_t endTime = 0;
        std::int32_t totalTime = 0;
        std::int32_t interval = 0;
        bool isCanSkip = true;
        Callback callback;
    };

    static TimerManager* instance;
    static TimerManager* Instance() { return instance; }

    std::string Add(std::int32_t totalTime, Callback callback, std::int32_t interval, bool isCanSkip);
    std::string AddMillisecond(std::int32_t totalTime, Callback callback, std::int32_t interval,
                               bool isCanSkip);
    void Remove(const std::string& id);

    // Adding or removing a timer invalidates references and iterators into this list.
    const std::vector<TimerConfig>& Timers() const { return timers; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::string Schedule(std::int32_t totalMs, Callback callback, std::int32_t intervalMs, bool isCanSkip,
                         bool isSecondParam);
    void Tick(std::size_t index);

    std::vector<TimerConfig> timers;
    // Read once per Update, so one pass measures its timers against the same instant.
    std::int64_t nowMillisecond = 0;
};

}  // namespace brindle
