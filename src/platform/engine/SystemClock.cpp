/*
 * Reads the steady clock for real time and the system clock for local wall time, and sleeps until
 * a real-time deadline.
 */
#include "platform/engine/SystemClock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace brindle {

double SystemClock::RealSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::LocalWallMilliseconds() const {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::int64_t utcMillis = duration_cast<milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds east of UTC, so a zone two hours ahead adds 7200 * 1000 = 7,200,000
    // milliseconds.
    return utcMillis + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

void SystemClock::IdleUntil(double deadline) {
    double remaining = deadline - RealSeconds();
    if (remaining > 0) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
}

}  // namespace brindle
