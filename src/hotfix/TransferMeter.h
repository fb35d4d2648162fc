#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace brindle {

// The speed of a download from samples of the bytes moved so far: the average
// over the last kWindowSeconds (over all samples while there are fewer), so a
// steady or throttled transfer shows a steady figure and a stall shows within
// the window. Unknown until the samples span kShortestSpan.
class TransferMeter {
public:
    static constexpr double kWindowSeconds = 3;
    static constexpr double kSampleSeconds = 0.1;
    static constexpr double kShortestSpan = 0.3;

    void Reset() { samples_.clear(); }
    // `bytes` moved since the meter was reset, at `seconds` on any steady scale.
    void Sample(double seconds, std::uint64_t bytes);
    // 0 while unknown.
    double BytesPerSecond() const;
    // Seconds until `remaining` more bytes have moved at the current speed;
    // none while the speed is unknown or nothing moves.
    std::optional<double> SecondsFor(std::uint64_t remaining) const;

private:
    // Oldest first; the last one is the newest sample, however recent.
    std::deque<std::pair<double, std::uint64_t>> samples_;
};

}  // namespace brindle
