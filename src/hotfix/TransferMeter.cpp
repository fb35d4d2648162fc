#include "hotfix/TransferMeter.h"

namespace brindle {

void TransferMeter::Sample(double seconds, std::uint64_t bytes) {
    // A sample closer than kSampleSeconds to the one before replaces it, so
    // the window holds a bounded number of samples at any frame rate.
    if (samples_.size() >= 2 && seconds - samples_[samples_.size() - 2].first < kSampleSeconds) samples_.pop_back();
    samples_.emplace_back(seconds, bytes);
    // Keep one sample at or before the window's start, so the span is the whole window.
    while (samples_.size() > 2 && samples_[1].first <= seconds - kWindowSeconds) samples_.pop_front();
}

double TransferMeter::BytesPerSecond() const {
    if (samples_.size() < 2) return 0;
    const auto& [firstSeconds, firstBytes] = samples_.front();
    const auto& [lastSeconds, lastBytes] = samples_.back();
    double span = lastSeconds - firstSeconds;
    if (span < kShortestSpan || lastBytes < firstBytes) return 0;
    return static_cast<double>(lastBytes - firstBytes) / span;
}

std::optional<double> TransferMeter::SecondsFor(std::uint64_t remaining) const {
    if (remaining == 0) return 0.0;
    double speed = BytesPerSecond();
    if (speed <= 0) return std::nullopt;
    return static_cast<double>(remaining) / speed;
}

}  // namespace brindle
