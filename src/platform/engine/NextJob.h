#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>

namespace brindle {

// A worker thread's wait for its next job: takes the front of `queue` (guarded
// by `mutex`, woken through `wake`), waiting while it is empty; none once the
// worker is asked to stop.
template <typename Job>
std::optional<Job> NextJob(std::mutex& mutex, std::condition_variable_any& wake, std::deque<Job>& queue,
                           std::stop_token stop) {
    std::unique_lock lock(mutex);
    if (!wake.wait(lock, stop, [&] { return !queue.empty(); })) return std::nullopt;
    Job job = std::move(queue.front());
    queue.pop_front();
    return job;
}

}  // namespace brindle
