/*
 * Counts written bytes, starts a background flush when enough have gathered, and keeps the first
 * error until Take hands it over.
 */
#include "hotfix/FlushAhead.h"

#include <chrono>
#include <utility>

namespace brindle {

FlushAhead::FlushAhead(Flush flush, std::uint64_t every)
    : flush_(std::move(flush)), every_(every) {}

void FlushAhead::harvest() {
    const bool ended =
        running_.valid() && running_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (!ended) return;
    // get() leaves running_ invalid, which lets Written start the next flush.
    std::string error = running_.get();
    if (error_.empty()) error_ = std::move(error);
}

void FlushAhead::Written(std::uint64_t bytes) {
    sinceLast_ += bytes;
    harvest();
    // While a flush runs, sinceLast_ keeps growing, so a later call starts the one that is due.
    if (sinceLast_ < every_ || running_.valid()) return;
    sinceLast_ = 0;
    running_ = std::async(std::launch::async, flush_);
}

std::future<std::string> FlushAhead::Take() {
    harvest();
    // Deferred: the waiting happens on the thread that asks for the answer.
    return std::async(std::launch::deferred,
                      [running = std::move(running_), error = std::exchange(error_, {})]() mutable {
                          // Waits for the running flush even when an earlier error is already
                          // known.
                          std::string last = running.valid() ? running.get() : "";
                          return error.empty() ? last : error;
                      });
}

}  // namespace brindle
