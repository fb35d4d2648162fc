/*
 * Runs countdown timers from one vector that Update walks once per frame. Add and AddMillisecond
 * reject an empty callback and pass milliseconds to Schedule, which stores an entry and returns
 * its id. Tick moves a due entry's startTime forward, then reports the time left or, when none is
 * left, erases the entry. Callbacks run inside that walk and may change the vector, so Tick
 * finishes its work on an entry before calling out.
 */
#include "assets/TimerManager.h"

#include <limits>

#include "assets/UtilsTime.h"
#include "platform/log/Log.h"

namespace brindle {
namespace {

// Seconds become milliseconds in 32-bit arithmetic: values above 2147483 s wrap,
// as they always have for callers of Add.
std::int32_t SecondsToMilliseconds(std::int32_t seconds) {
    // Unsigned multiplication wraps where signed overflow would be undefined; -1 still becomes
    // -1000, so a negative total keeps its meaning.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds) * 1000u);
}

}  // namespace

TimerManager* TimerManager::instance = nullptr;

void TimerManager::Awake() { instance = this; }

void TimerManager::OnDestroy() {
    // Leaves the pointer alone if another instance has taken over since.
    if (instance == this) instance = nullptr;
}

std::string TimerManager::Add(std::int32_t totalTime, Callback callback, std::int32_t interval,
                              bool isCanSkip) {
    if (!callback) {
        Log::Error("Add Timer fail! callback can not be null!");
        return "";
    }
    return Schedule(SecondsToMilliseconds(totalTime), std::move(callback), SecondsToMilliseconds(interval),
                    isCanSkip, true);
}

std::string TimerManager::AddMillisecond(std::int32_t totalTime, Callback callback, std::int32_t interval,
                                         bool isCanSkip) {
    if (!callback) {
        Log::Error("AddMillisecond Timer fail! callback can not be null!");
        return "";
    }
    return Schedule(totalTime, std::move(callback), interval, isCanSkip, false);
}

std::string TimerManager::Schedule(std::int32_t totalMs, Callback callback, std::int32_t intervalMs,
                                   bool isCanSkip, bool isSecondParam) {
    std::int64_t now = UtilsTime::GetNowMillisecond();
    TimerConfig timer;
    timer.id = UtilsTime::GetUid();
    timer.isSecondParam = isSecondParam;
    timer.startTime = now;
    timer.endTime = now + totalMs;
    timer.totalTime = totalMs;
    timer.interval = intervalMs;
    timer.isCanSkip = isCanSkip;
    timer.callback = std::move(callback);
    timers.push_back(std::move(timer));
    return timers.back().id;
}

void TimerManager::Remove(const std::string& id) {
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->id == id) {
            timers.erase(it);
            return;
        }
    }
    Log::Warning("Remove Timer fail! can not find id in timer, id:" + id);
}

void TimerManager::Update() {
    if (timers.empty()) return;
    nowMillisecond = UtilsTime::GetNowMillisecond();
    // Backwards, so erasing a finished entry shifts only entries already visited.
    for (std::size_t i = timers.size(); i-- > 0;) {
        // Callbacks may have removed timers: skip indices past the end.
        if (i < timers.size()) Tick(i);
    }
}

void TimerManager::Tick(std::size_t index) {
    TimerConfig& timer = timers[index];
    std::int64_t elapsed = nowMillisecond - timer.startTime;
    if (elapsed < timer.interval) return;
    // With skipping, interval 1000 and elapsed 3500 move startTime by 3000 and leave 500 towards
    // the next call. Without it startTime moves by 1000, and the missed calls follow one per
    // frame. The interval test also prevents a division by zero.
    if (timer.isCanSkip && timer.interval > 0) {
        timer.startTime += elapsed - elapsed % timer.interval;
    } else {
        timer.startTime += timer.interval;
    }
    // A negative total means no end: the timer runs until removed and reports the largest int as
    // time left.
    if (timer.totalTime < 0) {
        Callback callback = timer.callback;
        callback(std::numeric_limits<std::int32_t>::max());
        return;
    }
    timer.totalTime = static_cast<std::int32_t>(timer.endTime - timer.startTime);
    if (timer.totalTime <= 0) {
        // The entry goes before its last call, so a callback that removes its own id finds nothing
        // and only causes a warning.
        Callback callback = std::move(timer.callback);
        timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(index));
        callback(0);
        return;
    }
    // Rounds up to whole seconds: 1500 ms reports 2 and 1 ms reports 1, which keeps 0 for the last
    // call.
    int remaining = timer.isSecondParam ? (timer.totalTime + 999) / 1000 : timer.totalTime;
    // Copy: the callback may add or remove timers and move the list.
    Callback callback = timer.callback;
    callback(remaining);
}

}  // namespace brindle
